-- Early returns: a request that a station send the faulty part of a claim back ahead of the
-- usual schedule, keyed by the claim's station and claim number, with its lines (the claim's
-- parts, each ticked when it is to come back early).
create table tqfj (
    fwzh varchar(10) collate gbk not null default '',
    sqdh varchar(20) collate gbk not null default '',    -- the claim number, begins with yyyymm
    xh varchar(17) collate gbk not null default '',
    dph varchar(20) collate gbk not null default '',
    fdjh varchar(21) collate gbk not null default '',
    scrq char(8) collate gbk not null default '',
    lzrq char(8) collate gbk not null default '',
    cph varchar(12) collate gbk not null default '',
    xslc int,
    gzms varchar(200) collate gbk not null default '',
    cljg varchar(600) collate gbk not null default '',
    bjzzcdm varchar(6) collate gbk not null default '',  -- supplier of the part
    bjzzcjc varchar(16) collate gbk not null default '',
    fhssjmc varchar(40) collate gbk not null default '',
    fhfs varchar(20) collate gbk not null default '',
    cdfqrrmc varchar(30) collate gbk not null default '',
    sjdjrdh varchar(50) collate gbk not null default '',
    yjsx varchar(30) collate gbk not null default '',
    sqrq char(8) collate gbk not null default '',
    sqrmc varchar(30) collate gbk not null default '',
    ssbm varchar(100) collate gbk not null default '',
    yjdz varchar(100) collate gbk not null default '',
    shdw varchar(50) collate gbk not null default '',
    sjrmc varchar(30) collate gbk not null default '',
    lxdh varchar(30) collate gbk not null default '',
    yb varchar(6) collate gbk not null default '',
    yjfy varchar(20) collate gbk not null default '',
    cylx varchar(10) collate gbk not null default '',    -- '1' self pick-up
    dflb varchar(50) collate gbk not null default '',    -- 常规调返 or 紧急调返
    dflx varchar(50) collate gbk not null default '',
    spbz char(1) collate gbk not null default '',        -- '1' approved, '0' refused
    spsm varchar(500) collate gbk not null default '',
    sprmc varchar(30) collate gbk not null default '',
    sprq char(8) collate gbk not null default '',
    yjfs varchar(20) collate gbk not null default '',
    cys varchar(20) collate gbk not null default '',
    kdh varchar(20) collate gbk not null default '',     -- waybill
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
    bjzzcdm2 varchar(6) collate gbk not null default '', -- creating supplier; empty: the automaker
    fc varchar(10) collate gbk not null default '',
    yfdrrq varchar(20) collate gbk not null default '',
    cp varchar(100) collate gbk not null default '',
    xdrq varchar(20) collate gbk not null default '',
    kdqsrq varchar(20) collate gbk not null default '',
    zdzrq varchar(20) collate gbk not null default '',
    khqsrq varchar(20) collate gbk not null default '',
    zxzt varchar(500) collate gbk not null default '',
    fyzl decimal(18,2) default 0,
    bjje decimal(18,2) default 0,
    cwgs varchar(50) collate gbk not null default '',
    wlfssm varchar(300) collate gbk not null default '', -- the logistics hand-over's refusal
    primary key (fwzh, sqdh)
);
create index tqfj_request_date on tqfj (sqrq);

create table tqfjcl (
    fwzh varchar(10) collate gbk not null default '',
    sqdh varchar(20) collate gbk not null default '',
    bh int not null default 0,                           -- line number of the claim line
    clh varchar(20) collate gbk not null default '',
    clmc varchar(40) collate gbk not null default '',
    cls decimal(18,2) default 0,
    tqfjbz char(1) collate gbk not null default '',      -- '1' to be returned early
    fyzl decimal(18,2) default 0,
    bjje decimal(18,2) default 0,
    primary key (fwzh, sqdh, bh)
);

-- The routes of waybills as the logistics service reported them.
create table express_route (
    ydh varchar(20) collate gbk not null default '',
    acceptTime varchar(20) collate gbk not null default '',
    opCode varchar(20) collate gbk not null default '',
    remark varchar(200) collate gbk not null default '',
    primary key (ydh, acceptTime, opCode)
);

-- Delivery addresses of a department; an address without an operator (czy empty or null)
-- serves the whole department.
create table dzk_sh (
    bmdm varchar(10) collate gbk not null default '',
    czy varchar(30) collate gbk,
    shdw varchar(50) collate gbk not null default '',
    shdz varchar(100) collate gbk not null default '',
    shr varchar(30) collate gbk not null default '',
    lxdh varchar(30) collate gbk not null default '',
    ssbm varchar(100) collate gbk not null default ''
);
create index dzk_sh_department on dzk_sh (bmdm);

-- The series of a vehicle model, which the early-return search filters on, and the brand of a
-- supplier, which decides whether it may pick stations.
alter table xhk add column cx varchar(20) collate gbk not null default '';
alter table bjzzc add column cp varchar(20) collate gbk not null default '';
