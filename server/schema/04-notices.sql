-- Notices of the automaker and the suppliers each is addressed to, with their receipts.
create table tzggml (
    bh char(10) collate gbk not null default '' primary key,
    tzbh varchar(20) collate gbk not null default '',
    bt varchar(80) collate gbk not null default '',
    lb varchar(4) collate gbk not null default '',
    bm varchar(40) collate gbk not null default '',
    rq char(8) collate gbk not null default '',
    zt char(1) collate gbk not null default '',  -- '0' withdrawn, never shown
    url varchar(80) collate gbk not null default '',
    url1 varchar(80) collate gbk not null default '',
    url2 varchar(80) collate gbk not null default '',
    url3 varchar(80) collate gbk not null default '',
    url4 varchar(80) collate gbk not null default '',
    lxr varchar(20) collate gbk not null default '',
    lxdh varchar(40) collate gbk not null default '',
    czydm char(6) collate gbk not null default '',
    czymc varchar(10) collate gbk not null default ''
);

create table tzggnr (
    bh char(10) collate gbk not null default '',
    fwzh varchar(10) collate gbk not null default '',  -- the addressed supplier's code
    hzzt char(1) collate gbk not null default '0',     -- '1' acknowledged
    hzsj varchar(14) collate gbk not null default '',  -- yyyymmdd + hhmmss
    ckrdm char(6) collate gbk not null default '',
    ckrmc varchar(10) collate gbk not null default '',
    primary key (bh, fwzh)
);

-- The supplier side reads the notices through these views.
create view tzggmlbjc as select * from tzggml;
create view tzggnrbjc as select * from tzggnr;
