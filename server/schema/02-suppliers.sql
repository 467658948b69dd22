-- Part suppliers: the companies that sign in to the client.
create table bjzzc (
    bjzzcdm varchar(10) collate gbk not null default '' primary key,
    bjzzcmc varchar(100) collate gbk not null default '',
    bjzzcjc varchar(40) collate gbk not null default '',
    zt char(1) collate gbk not null default '',        -- '1' active
    qybz char(1) collate gbk not null default '',      -- '1' opened for the client
    wxdaqx char(1) collate gbk not null default '',    -- '1' may read repair archives
    gsspxs decimal(10,4) default 1,                    -- labour claim coefficient
    fhts int default 0,                                -- delivery days
    dz varchar(200) collate gbk not null default '',
    yzbm varchar(10) collate gbk not null default '',
    dh varchar(40) collate gbk not null default '',
    czhm varchar(40) collate gbk not null default '',
    lxr varchar(20) collate gbk not null default '',
    email varchar(60) collate gbk not null default '',
    http varchar(100) collate gbk not null default '',
    sh varchar(30) collate gbk not null default '',
    swzcdz varchar(200) collate gbk not null default '',
    swzcdh varchar(40) collate gbk not null default '',
    khyh varchar(100) collate gbk not null default '',
    zh varchar(40) collate gbk not null default '',
    memo text collate gbk not null default ''
);

-- The date each supplier was last reminded of its settlement.
create table bjcsptx (
    bjzzcdm varchar(10) collate gbk not null default '' primary key,
    txrq char(8) collate gbk not null default ''
);
