-- The parts catalogue.
create table bzk (
    clh varchar(20) collate gbk not null default '' primary key,
    clmc varchar(60) collate gbk not null default '',
    ywm varchar(60) collate gbk not null default '',   -- English name
    wlh varchar(20) collate gbk not null default '',   -- production material number
    sch varchar(20) collate gbk not null default '',   -- former production number
    th varchar(30) collate gbk not null default '',    -- drawing number
    cx varchar(20) collate gbk not null default '',
    dw varchar(4) collate gbk not null default '',
    bzl varchar(10) collate gbk not null default '',   -- packing quantity
    wjm varchar(60) collate gbk not null default '',   -- picture file name
    tprq char(8) collate gbk not null default ''       -- picture date
);

-- Material numbers of the parts, as the order lines look them up.
create view v_wlsch as select clh, wlh, sch, cx, wjm from bzk;
