-- The suppliers' appeals against claims charged to them. The number ssdh is yyyymm and a
-- sequence of the month; the key refuses a second appeal under a number already taken.
create table bjcspss (
    ssdh varchar(10) collate gbk not null default '' primary key,
    ssrq char(8) collate gbk not null default '',
    bjzzcdm varchar(6) collate gbk not null default '',
    bjzzcjc varchar(16) collate gbk not null default '',
    clh varchar(20) collate gbk not null default '',
    clmc varchar(40) collate gbk not null default '',
    cls int default 0,
    spje decimal(18,2) default 0,
    gzms varchar(200) collate gbk not null default '',
    sssm varchar(100) collate gbk not null default '',
    ssyq varchar(200) collate gbk not null default '',
    fjlj varchar(40) collate gbk not null default '',   -- attachment on the file server
    ssr varchar(10) collate gbk not null default '',
    lxdh varchar(15) collate gbk not null default '',
    slr varchar(10) collate gbk not null default '',
    slrq char(8) collate gbk not null default '',
    clyj varchar(100) collate gbk not null default '',
    clr varchar(10) collate gbk not null default '',
    clrq char(8) collate gbk not null default '',
    zt char(1) collate gbk not null default ''          -- 0 filed, 1 accepted, 2 decided
);
create index bjcspss_supplier on bjcspss (bjzzcdm, ssrq);
