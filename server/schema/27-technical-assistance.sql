-- Technical-assistance reports of the service stations; a report about a supplier's part is
-- passed to that supplier (zjbjc '1'), which writes its opinion (bjccl*) and confirms it
-- (zt '2').
create table jsyzfkd (
    fwzh varchar(10) collate gbk not null default '',
    sqdh varchar(10) collate gbk not null default '',
    rq char(8) collate gbk not null default '',
    zt char(1) collate gbk not null default '',         -- 0 draft, 1 waiting, 2 confirmed
    zjbjc char(1) collate gbk not null default '',      -- 1: passed to the supplier
    bjzzcdm varchar(6) collate gbk not null default '',
    yhmc varchar(40) collate gbk not null default '',
    yhdh varchar(20) collate gbk not null default '',
    lxr varchar(20) collate gbk not null default '',
    xh varchar(40) collate gbk not null default '',
    dph varchar(20) collate gbk not null default '',
    fdjh varchar(20) collate gbk not null default '',
    bsxh varchar(20) collate gbk not null default '',
    scrq char(8) collate gbk not null default '',
    lzrq char(8) collate gbk not null default '',
    xslc int default 0,
    clyt char(1) collate gbk not null default '',       -- 1 出租, 2 个人, else 公务
    lb varchar(20) collate gbk not null default '',
    gzms varchar(200) collate gbk not null default '',
    jdrmc varchar(10) collate gbk not null default '',
    jdrq char(8) collate gbk not null default '',
    wxgc varchar(600) collate gbk not null default '',
    clrmc varchar(10) collate gbk not null default '',
    clrq char(8) collate gbk not null default '',
    sqyj varchar(200) collate gbk not null default '',
    tbrmc varchar(10) collate gbk not null default '',
    fwzxyj varchar(200) collate gbk not null default '',
    fwzxclr varchar(10) collate gbk not null default '',
    fwzxclrq char(8) collate gbk not null default '',
    fwgsyj varchar(200) collate gbk not null default '',
    fwgsclr varchar(10) collate gbk not null default '',
    fwgsclrq char(8) collate gbk not null default '',
    bjcclyj varchar(200) collate gbk not null default '',
    bjcclr varchar(10) collate gbk not null default '',
    bjcclrq char(8) collate gbk not null default '',
    primary key (fwzh, sqdh)
);
create index jsyzfkd_supplier on jsyzfkd (bjzzcdm, rq);
