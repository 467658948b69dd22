-- The claim analysis: the mileage bands per supplier, the month bands, and the parts names the
-- analysis by part shows.

-- Mileage bands: the upper bound of each band in kilometres. A supplier without rows uses the
-- bands of the pseudo-supplier '000000'.
create table xslc_ptc (
    bjzzcdm varchar(10) collate gbk not null default '',
    bh int not null,
    xslc int not null default 0,
    primary key (bjzzcdm, bh)
);

-- Month bands of the analysis by months of use.
create table yfs (
    yfs int not null primary key
);

-- Part names as the analysis by part lists them.
create table clk (
    clh varchar(20) collate gbk not null default '' primary key,
    clmc varchar(60) collate gbk not null default ''
);
