-- The parts each supplier delivers, their packaging data and the purchasers' maintenance data.
create table bzk_cgj (
    clh varchar(20) collate gbk not null default '',
    bjzzcdm varchar(10) collate gbk not null default '',
    primary key (clh, bjzzcdm)
);
create index bzk_cgj_supplier on bzk_cgj (bjzzcdm);

-- The catalogue of the parts as each supplier delivers them, also what the part labels print.
create view v_bzkcgj as
    select c.clh, c.bjzzcdm, b.th, b.clmc, b.ywm, b.wlh, b.bzl
    from bzk_cgj c left join bzk b on b.clh = c.clh;

-- The material list of the material query.
create view v_bjccl as select clh, clmc, wlh, sch, cx, dw from bzk;

-- Packaging data of the parts; guideURL is the path of the packing instruction document on
-- the HTTP file server (parameter 15 names the host).
create table bzxxpt (
    clh varchar(20) collate gbk not null default '' primary key,
    clmc varchar(60) collate gbk not null default '',
    abc varchar(2) collate gbk not null default '',
    jz decimal(10,3) default 0,
    ckzl08 int default 0,
    bzxlx varchar(20) collate gbk not null default '',
    length decimal(10,1) default 0,
    width decimal(10,1) default 0,
    height decimal(10,1) default 0,
    bzsl int default 0,
    bzsl_zxk int default 0,
    jz_bzx decimal(10,3) default 0,
    bzxmz_db decimal(10,3) default 0,
    bzxlx_large varchar(20) collate gbk not null default '',
    unitbox varchar(20) collate gbk not null default '',
    qpd varchar(20) collate gbk not null default '',
    bzxlx_sl varchar(20) collate gbk not null default '',
    zcgblx varchar(40) collate gbk not null default '',
    bzjsyq varchar(200) collate gbk not null default '',
    dpfhcs varchar(100) collate gbk not null default '',
    tcclgg varchar(60) collate gbk not null default '',
    tplx varchar(20) collate gbk not null default '',
    tcwjsyq varchar(100) collate gbk not null default '',
    guideCode varchar(30) collate gbk not null default '',
    pic varchar(60) collate gbk not null default '',
    length_2 decimal(10,1) default 0,
    width_2 decimal(10,1) default 0,
    height_2 decimal(10,1) default 0,
    mz_bzx decimal(10,3) default 0,
    price_bzx decimal(10,2) default 0,
    price_fl decimal(10,2) default 0,
    price_cb decimal(10,2) default 0,
    gwcy varchar(200) collate gbk not null default '',
    czy varchar(20) collate gbk not null default '',
    rq char(8) collate gbk not null default '',
    memo1 varchar(400) collate gbk not null default '',
    kcl int default 0,
    guideURL varchar(100) collate gbk not null default ''
);

-- The purchasers' data of a part and its supplier; the view adds the part's names and the
-- supplier's short name.
create table cgywh (
    clh varchar(20) collate gbk not null default '',
    bjzzcdm varchar(10) collate gbk not null default '',
    ABC varchar(2) collate gbk not null default '',
    kcl int default 0,
    zxkj decimal(12,2) default 0,
    zt char(1) collate gbk not null default '1',
    cgy varchar(20) collate gbk not null default '',
    fhts int default 0,
    kcsx int default 0,
    kcxx int default 0,
    szsf varchar(20) collate gbk not null default '',
    szcs varchar(20) collate gbk not null default '',
    kclzxk int default 0,
    kclgn int default 0,
    kclsp1 int default 0,
    kclsp2 int default 0,
    jyl int default 0,
    kclgm1 int default 0,
    kclgm2 int default 0,
    blyf varchar(10) collate gbk not null default '',
    llkcl1 int default 0,
    llkcl2 int default 0,
    kcje decimal(14,2) default 0,
    zbwls varchar(60) collate gbk not null default '',
    bdjl varchar(20) collate gbk not null default '',
    zjckc int default 0,
    zcjycx varchar(60) collate gbk not null default '',
    xlb varchar(20) collate gbk not null default '',
    gfcl int default 0,
    gfsczq varchar(20) collate gbk not null default '',
    ejgfzq varchar(20) collate gbk not null default '',
    clbhl int default 0,
    sbmj varchar(60) collate gbk not null default '',
    mzsx varchar(20) collate gbk not null default '',
    memozjc varchar(200) collate gbk not null default '',
    memobjc varchar(200) collate gbk not null default '',
    memojs varchar(200) collate gbk not null default '',
    memogm varchar(200) collate gbk not null default '',
    ccjl varchar(200) collate gbk not null default '',
    sbyf varchar(10) collate gbk not null default '',
    gfzbb varchar(10) collate gbk not null default '',
    kcl2006 int default 0, kcl2007 int default 0, kcl2008 int default 0, kcl2009 int default 0,
    kcl2010 int default 0, kcl2011 int default 0, kcl2012 int default 0, kcl2013 int default 0,
    kcl2014 int default 0, kcl2015 int default 0, kcl2016 int default 0, kcl2017 int default 0,
    kcl2018 int default 0, kcl2019 int default 0, kcl2020 int default 0,
    czymc varchar(20) collate gbk not null default '',
    sj varchar(19) collate gbk not null default '',
    primary key (clh, bjzzcdm)
);

create view v_cgywh as
    select c.clh, b.sch, b.clmc, c.ABC, c.kcl, c.zxkj, b.cx, c.zt, c.bjzzcdm, s.bjzzcjc, c.cgy,
        c.fhts, c.kcsx, c.kcxx, c.szsf, c.szcs, c.kclzxk, c.kclgn, c.kclsp1, c.kclsp2, c.jyl,
        c.kclgm1, c.kclgm2, c.blyf, c.llkcl1, c.llkcl2, c.kcje, c.zbwls, c.bdjl, c.zjckc,
        c.zcjycx, c.xlb, c.gfcl, c.gfsczq, c.ejgfzq, c.clbhl, c.sbmj, c.mzsx, c.memozjc,
        c.memobjc, c.memojs, c.memogm, c.ccjl, c.sbyf, c.gfzbb, c.kcl2006, c.kcl2007, c.kcl2008,
        c.kcl2009, c.kcl2010, c.kcl2011, c.kcl2012, c.kcl2013, c.kcl2014, c.kcl2015, c.kcl2016,
        c.kcl2017, c.kcl2018, c.kcl2019, c.kcl2020, c.czymc, c.sj
    from cgywh c left join bzk b on b.clh = c.clh left join bjzzc s on s.bjzzcdm = c.bjzzcdm;
