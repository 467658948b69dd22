-- Repair cases: write-ups of a fault and its repair with up to eight pictures, under the
-- supplier's departments, and the main classes the case window offers.
create table gzal (
    bh varchar(10) collate gbk not null default '' primary key,
    rq char(8) collate gbk not null default '',
    bmmc varchar(40) collate gbk not null default '',   -- reporting department
    fwzh varchar(10) collate gbk not null default '',   -- department code
    xlg varchar(10) collate gbk not null default '',    -- reporter
    czydm varchar(6) collate gbk not null default '',
    czymc varchar(10) collate gbk not null default '',
    shr varchar(10) collate gbk not null default '',
    shrq char(8) collate gbk not null default '',
    zt char(1) collate gbk,                             -- 0 not confirmed, 1 confirmed
    xh varchar(40) collate gbk not null default '',
    dph varchar(20) collate gbk not null default '',
    xslc int default 0,
    gzmc varchar(60) collate gbk not null default '',
    gzxx varchar(2000) collate gbk not null default '',
    gzyy varchar(2000) collate gbk not null default '',
    zd text collate gbk not null default '',
    jb varchar(4) collate gbk not null default '',
    dl varchar(40) collate gbk not null default '',
    xl varchar(20) collate gbk not null default '',
    url varchar(80) collate gbk not null default '',
    memo varchar(100) collate gbk not null default '',
    pic image,
    pic1 image,
    pic2 image,
    pic3 image,
    pic4 image,
    pic5 image,
    pic6 image,
    pic7 image
);
create index gzal_department on gzal (fwzh, bmmc);

create table wxalfl (
    bh varchar(10) collate gbk not null default '' primary key,
    lb varchar(40) collate gbk not null default ''
);
