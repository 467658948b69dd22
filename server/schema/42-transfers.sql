-- Special-market demand transfers: parts a station sends where a special market needs them,
-- at the cost of a supplier (bjzzcdm, bjzzcjc), keyed by the station and the transfer number,
-- with their lines and the freight rows of the logistics link. gzms is the transfer plan,
-- sprmc and sprq its creator and creation date.
create table tsscxqdb (
    fwzh varchar(50) collate gbk not null default '',
    zyh varchar(50) collate gbk not null default '',     -- the transfer number, begins with yyyymm
    xh varchar(17) collate gbk not null default '',
    dph varchar(20) collate gbk not null default '',
    fdjh varchar(21) collate gbk not null default '',
    scrq char(8) collate gbk not null default '',
    lzrq char(8) collate gbk not null default '',
    cph varchar(12) collate gbk not null default '',
    xslc int,
    gzms varchar(200) collate gbk not null default '',
    cljg varchar(600) collate gbk not null default '',
    bjzzcdm varchar(6) collate gbk not null default '',  -- the cost bearer
    bjzzcjc varchar(16) collate gbk not null default '',
    fhssjmc varchar(40) collate gbk not null default '',
    fhfs varchar(20) collate gbk not null default '',
    cdfqrrmc varchar(30) collate gbk not null default '',
    sjdjrdh varchar(50) collate gbk not null default '',
    yjsx varchar(30) collate gbk not null default '',
    sqrq char(8) collate gbk not null default '',
    sqrmc varchar(30) collate gbk not null default '',
    ssbm varchar(40) collate gbk not null default '',
    yjdz varchar(100) collate gbk not null default '',
    shdw varchar(50) collate gbk not null default '',
    sjrmc varchar(30) collate gbk not null default '',
    lxdh varchar(30) collate gbk not null default '',
    yb varchar(6) collate gbk not null default '',
    yjfy varchar(20) collate gbk not null default '',
    cylx varchar(10) collate gbk not null default '',    -- '1' the station carries it itself
    spbz char(1) collate gbk not null default '',        -- '1' approved, '0' refused
    spsm varchar(500) collate gbk not null default '',
    sprmc varchar(30) collate gbk not null default '',
    sprq char(8) collate gbk not null default '',
    yjfs varchar(20) collate gbk not null default '',
    cys varchar(20) collate gbk not null default '',
    kdh varchar(100) collate gbk not null default '',    -- waybill
    fhrq char(8) collate gbk not null default '',
    fhrmc varchar(30) collate gbk not null default '',
    fhrlxdh varchar(30) collate gbk not null default '',
    fhdz varchar(300) collate gbk not null default '',
    cydw varchar(100) collate gbk not null default '',
    cydwdm varchar(50) collate gbk not null default '',
    fhmemo varchar(500) collate gbk not null default '',
    yf decimal(18,2) default 0,
    url1 varchar(100) collate gbk not null default '',
    url2 varchar(100) collate gbk not null default '',
    url3 varchar(100) collate gbk not null default '',
    url4 varchar(100) collate gbk not null default '',
    qrrmc varchar(30) collate gbk not null default '',
    qrrq char(8) collate gbk not null default '',
    qrmemo varchar(500) collate gbk not null default '',
    yf2 decimal(18,2) default 0,
    shrmc varchar(30) collate gbk not null default '',
    shrq char(8) collate gbk not null default '',
    shsm varchar(500) collate gbk not null default '',
    shbz char(1) collate gbk not null default '',        -- '1' passed, '0' refused
    yftzje decimal(18,2) default 0,
    tzrq char(8) collate gbk not null default '',
    tzyy varchar(1000) collate gbk not null default '',
    zt char(1) collate gbk not null default '',          -- '0' .. '6'
    fwzjsbh varchar(10) collate gbk not null default '',
    bjcjsbh varchar(10) collate gbk not null default '',
    bjzzcdm2 varchar(6) collate gbk not null default '',
    fc varchar(10) collate gbk not null default '',
    yfdrrq varchar(8) collate gbk not null default '',   -- freight import date; empty: none
    cp varchar(40) collate gbk not null default '',
    fyzl decimal(18,2) default 0,
    bjje decimal(18,2) default 0,
    cwgs varchar(50) collate gbk not null default '',
    drbz char(1) collate gbk not null default '',
    wpbz char(1) collate gbk not null default '',
    bbh varchar(20) collate gbk not null default '',
    expressid varchar(32) collate gbk not null default '', -- the logistics order
    wlfssm varchar(300) collate gbk not null default '',  -- the logistics hand-over note
    wlfssj varchar(20) collate gbk not null default '',
    wlydh varchar(100) collate gbk not null default '',   -- the logistics waybill
    fwzjc varchar(100) collate gbk not null default '',   -- the station's short name
    primary key (fwzh, zyh)
);
create index tsscxqdb_bearer on tsscxqdb (bjzzcdm, sprq);

create table tsscxqdb_cl (
    bh integer primary key autoincrement,
    fwzh varchar(50) collate gbk not null default '',
    zyh varchar(50) collate gbk not null default '',
    clh varchar(20) collate gbk not null default '',
    clmc varchar(40) collate gbk not null default '',
    cls decimal(18,2) default 0,
    tsscxqdbbz char(1) collate gbk not null default '',
    ysjg varchar(200) collate gbk not null default '',   -- acceptance result
    yssm varchar(200) collate gbk not null default '',
    fyzl decimal(18,2) default 0,
    bjje decimal(18,2) default 0,
    pch varchar(20) collate gbk not null default ''      -- the request the line comes from
);
create index tsscxqdb_cl_transfer on tsscxqdb_cl (fwzh, zyh);

-- Freight of a transfer as the logistics link reported it, one row per waybill.
create table tsscxqdb_yf (
    fwzh varchar(50) collate gbk not null default '',
    zyh varchar(50) collate gbk not null default '',
    ydh varchar(100) collate gbk not null default '',
    wlzfy decimal(18,2) default 0,
    wlfyrq char(8) collate gbk not null default '',
    wlqsrq char(8) collate gbk not null default '',
    primary key (fwzh, zyh, ydh)
);
