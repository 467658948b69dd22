-- Repair visits of vehicles at any service station (the repair archive), one work order per
-- visit, with its work items and materials. The client reads them through the views.
create table wxd (
    zyh varchar(20) collate gbk not null default '' primary key,
    fwzh varchar(10) collate gbk not null default '',
    wtsh varchar(8) collate gbk not null default '',
    dph varchar(20) collate gbk not null default '',
    yhmc varchar(40) collate gbk not null default '',
    lxr varchar(20) collate gbk not null default '',
    xh varchar(30) collate gbk not null default '',
    cph varchar(20) collate gbk not null default '',
    lzrq char(8) collate gbk not null default '',
    xslc int default 0,
    jcrq char(8) collate gbk not null default '',
    jcsj char(6) collate gbk not null default '',
    ccrq char(8) collate gbk not null default '',
    ccsj char(6) collate gbk not null default '',
    fdjh varchar(20) collate gbk not null default '',
    bsxh varchar(20) collate gbk not null default '',
    dz varchar(100) collate gbk not null default '',
    clyt char(1) collate gbk not null default '',
    gsf decimal(18,2) default 0,
    clf decimal(18,2) default 0,
    glf decimal(18,2) default 0,
    je decimal(18,2) default 0,
    fph varchar(40) collate gbk not null default '',
    jdy varchar(10) collate gbk not null default '',
    jsy varchar(10) collate gbk not null default '',
    xllb_dm varchar(10) collate gbk not null default ''
);
create index wxd_chassis on wxd (dph);

create table wxdgs (
    zyh varchar(20) collate gbk not null default '',
    bh int not null default 1,
    gwh varchar(20) collate gbk not null default '',
    gwmc varchar(60) collate gbk not null default '',
    gsf decimal(18,2) default 0,
    xlr varchar(10) collate gbk not null default '',
    xz char(1) collate gbk not null default '',
    primary key (zyh, bh)
);

create table wxdcl (
    zyh varchar(20) collate gbk not null default '',
    bh int not null default 1,
    clh varchar(20) collate gbk not null default '',
    clmc varchar(60) collate gbk not null default '',
    cls decimal(18,2) default 0,
    dw varchar(4) collate gbk not null default '',
    cldj decimal(18,2) default 0,
    ljr varchar(10) collate gbk not null default '',
    xz char(1) collate gbk not null default '',
    bz char(1) collate gbk not null default '',
    primary key (zyh, bh)
);

create view view_wxd as select * from wxd;
create view view_wxdgs as select * from wxdgs;
create view view_wxdcl as select * from wxdcl;
