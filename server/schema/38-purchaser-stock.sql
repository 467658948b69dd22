-- The central warehouses' stock of the suppliers' parts, and the warehouses' own open orders:
-- sales orders of the service stations (ddml, ddnr) and transfer orders from other central
-- warehouses (zxkdbml, zxkdbnr). The unreviewed quantity cls of a stock row is what the open
-- orders of its warehouse ask for the part, so it always agrees with the orders listed
-- behind it.
create table zxkkc (
    zxkh varchar(10) collate gbk not null default '',
    clh varchar(20) collate gbk not null default '',
    bjzzcdm varchar(10) collate gbk not null default '',
    ABC varchar(2) collate gbk not null default '',
    cgy varchar(20) collate gbk not null default '',
    kcl int default 0,
    kcxx int default 0,
    kcsx int default 0,
    cgs int default 0,
    djl int default 0,
    ydl int default 0,
    wsl int default 0,
    yll int default 0,
    fcl int default 0,
    pdyy int default 0,
    shs int default 0,
    zt char(1) collate gbk not null default '1',
    sslb varchar(20) collate gbk not null default '',
    ghzq int default 0,
    ckh varchar(10) collate gbk not null default '',
    wzm varchar(20) collate gbk not null default '',
    zydj varchar(4) collate gbk not null default '',
    yjdhrq char(8) collate gbk not null default '',
    cgdj varchar(4) collate gbk not null default '',
    cgybz varchar(200) collate gbk not null default '',
    memo varchar(200) collate gbk not null default '',
    primary key (zxkh, clh, bjzzcdm)
);
create index zxkkc_supplier on zxkkc (bjzzcdm, zxkh);

create table ddml (
    zyh varchar(12) collate gbk not null default '' primary key,
    fwzh varchar(10) collate gbk not null default '',  -- ordering service station
    ddh varchar(20) collate gbk not null default '',
    zxk varchar(10) collate gbk not null default '',   -- the central warehouse ordered from
    rq char(8) collate gbk not null default '',
    zt char(1) collate gbk not null default ''         -- '1' submitted, '2' in review, '3' done
);
create table ddnr (
    zyh varchar(12) collate gbk not null default '',
    bh int not null default 0,
    clh varchar(20) collate gbk not null default '',
    cls int default 0,
    primary key (zyh, bh)
);
create index ddnr_part on ddnr (clh);

create table zxkdbml (
    zyh varchar(12) collate gbk not null default '' primary key,
    fwzh varchar(10) collate gbk not null default '',  -- the ordering central warehouse
    ddh varchar(20) collate gbk not null default '',
    zxk varchar(10) collate gbk not null default '',
    rq char(8) collate gbk not null default '',
    zt char(1) collate gbk not null default ''         -- '1' submitted, '2' done
);
create table zxkdbnr (
    zyh varchar(12) collate gbk not null default '',
    bh int not null default 0,
    clh varchar(20) collate gbk not null default '',
    cls int default 0,
    primary key (zyh, bh)
);
create index zxkdbnr_part on zxkdbnr (clh);

-- The open order lines: date, warehouse and part.
create view v_ddwsl as
    select a.rq, a.zxk, b.clh, b.cls from ddml a join ddnr b on a.zyh = b.zyh
        where a.zt between '1' and '2'
    union all
    select a.rq, a.zxk, b.clh, b.cls from zxkdbml a join zxkdbnr b on a.zyh = b.zyh
        where a.zt = '1';

create view v_clcgy as
    select k.zxkh, k.ABC, k.clh, b.wlh, b.clmc, k.cgy, k.bjzzcdm, s.bjzzcjc, k.kcl, k.kcxx,
        k.kcsx, k.cgs, k.djl, k.ydl,
        coalesce((select sum(o.cls) from v_ddwsl o where o.zxk = k.zxkh and o.clh = k.clh), 0)
            as cls,
        k.wsl, k.yll, k.fcl, k.pdyy, k.shs, k.zt, k.sslb, k.ghzq, k.ckh, k.wzm, k.zydj, b.dw,
        b.cx, b.cx as sycx, k.yjdhrq, k.cgdj, k.cgybz, k.memo
    from zxkkc k left join bzk b on b.clh = k.clh left join bjzzc s on s.bjzzcdm = k.bjzzcdm;
