-- What the early-return editor reads and writes when it creates, submits and approves a
-- request: the direct returns that rule a claim out, the parts' logistics data, the
-- reminders left for the stations, the freight rows of the logistics link and the stations'
-- senders; the claim columns the deadline rules and the claim flag use; and the operators of
-- a supplier that may see the sender phone.

-- Lines of a direct return of a claim.
create table zfjcl (
    fwzh varchar(10) collate gbk not null default '',
    sqdh varchar(20) collate gbk not null default '',
    bh int not null default 0,
    clh varchar(20) collate gbk not null default '',
    clmc varchar(40) collate gbk not null default '',
    cls decimal(18,2) default 0,
    primary key (fwzh, sqdh, bh)
);

-- Logistics data of a part: the weight of one piece and whether it travels insured.
create table wlfyclk (
    clh varchar(20) collate gbk not null default '' primary key,
    clmc varchar(40) collate gbk not null default '',
    zl decimal(18,2) default 0,
    sfbj char(1) collate gbk not null default ''       -- '1' insured
);

-- Reminders for the stations, numbered year + six digits; a number is never given twice.
create table ywtx (
    bh varchar(10) collate gbk not null default '' primary key,
    fwzh varchar(10) collate gbk not null default '',
    bt varchar(200) collate gbk not null default '',
    bm varchar(100) collate gbk not null default '',
    rq char(8) collate gbk not null default '',
    zt char(1) collate gbk not null default '',
    lb varchar(10) collate gbk not null default '',
    lxr varchar(30) collate gbk not null default ''
);

-- Freight of an early return as the logistics link reported it, one row per waybill.
create table tqfj_yf (
    fwzh varchar(10) collate gbk not null default '',
    sqdh varchar(20) collate gbk not null default '',
    ydh varchar(20) collate gbk not null default '',
    wlzfy decimal(18,2) default 0,
    wlfyrq char(8) collate gbk not null default '',
    wlqsrq char(8) collate gbk not null default '',
    wlbjf decimal(18,2) default 0,
    bjje decimal(18,2) default 0,
    wlbzf decimal(18,2) default 0,
    ccczf decimal(18,2) default 0,
    qtfy decimal(18,2) default 0,
    wlyf decimal(18,2) default 0,
    zkhwlyf decimal(18,2) default 0,
    primary key (fwzh, sqdh, ydh)
);

-- The sender of a station's returns, per branch plant.
create table dzk_fh (
    fwzh varchar(10) collate gbk not null default '',
    fc varchar(10) collate gbk not null default '',
    fhr varchar(30) collate gbk not null default '',
    fhrdh varchar(30) collate gbk not null default '',
    fhdz varchar(300) collate gbk not null default '',
    cydw varchar(100) collate gbk not null default '',
    cydwdm varchar(50) collate gbk not null default '',
    primary key (fwzh, fc)
);

alter table gzd add column fc varchar(10) collate gbk not null default '';
-- '1' once an early return of the claim was approved.
alter table gzd add column tqfjbz char(1) collate gbk not null default '';
-- A line that is not to be returned: zt '1' and bfjbz '1'.
alter table gzdcl add column zt char(1) collate gbk not null default '';
alter table gzdcl add column bfjbz char(1) collate gbk not null default '';
-- Operator names, comma-separated, that may see the sender phone.
alter table bjzzc add column fhrlxdhqx varchar(200) collate gbk not null default '';
