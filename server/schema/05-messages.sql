-- Online messages: one row per message and recipient.
create table ywxx (
    bh char(10) collate gbk not null default '',
    rq char(8) collate gbk not null default '',
    sj char(6) collate gbk not null default '',
    fsbm varchar(10) collate gbk not null default '',
    fsbmjc varchar(16) collate gbk not null default '',
    fsrdm char(6) collate gbk not null default '',
    fsrmc varchar(10) collate gbk not null default '',
    fslb varchar(4) collate gbk not null default '',
    jsbm varchar(10) collate gbk not null default '',
    jsbmjc varchar(40) collate gbk not null default '',
    jsrdm char(6) collate gbk not null default '',
    jsrmc varchar(10) collate gbk not null default '',
    jsrq char(8) collate gbk not null default '',
    jssj char(6) collate gbk not null default '',
    zt char(1) collate gbk not null default '',  -- '1' unanswered, '2' answered, '3' seen
    fsnr varchar(300) collate gbk not null default '',
    jsnr varchar(300) collate gbk not null default '',
    url varchar(80) collate gbk not null default '',
    primary key (bh, jsrdm)
);
create index ywxx_recipient on ywxx (jsrdm, zt);
create index ywxx_sender on ywxx (fsrdm);

-- The automaker's departments and staff that messages can be sent to.
create table bm (
    bmdm varchar(10) collate gbk not null default '' primary key,
    bmmc varchar(40) collate gbk not null default ''
);

-- Operators of the sales company.
create table czy (
    czydm char(6) collate gbk not null default '' primary key,
    czymc varchar(10) collate gbk not null default '',
    fwzh varchar(10) collate gbk not null default '',  -- department code
    zt char(1) collate gbk not null default ''
);

-- Operators of the manufacturing company.
create table czyzb (
    czydm char(6) collate gbk not null default '' primary key,
    czymc varchar(10) collate gbk not null default '',
    fwzh varchar(10) collate gbk not null default '',
    bjzzcdm varchar(10) collate gbk not null default '',
    zt char(1) collate gbk not null default ''
);
