-- Claim application reports: filed by the service stations before a claim is settled, some
-- forwarded to the supplier of the part (zjbzbjc '1'), which records its own opinion
-- (bjcclr, bjcclrq, bjcclsj, bjcclyj). Photos are either file names on the HTTP file server
-- (url1 to url8) or stored pictures (pic, pic1 to pic7; an empty blob or the text '0xffff'
-- holds none); videos are object keys in the video storage or full https addresses.
create table fkd (
    fwzh varchar(10) collate gbk not null default '',
    sqdh varchar(10) collate gbk not null default '',
    rq varchar(8) collate gbk not null default '',       -- application date yyyymmdd
    xh varchar(40) collate gbk not null default '',
    dph varchar(20) collate gbk not null default '',
    fdjh varchar(20) collate gbk not null default '',
    bsxh varchar(20) collate gbk not null default '',
    splb varchar(1) collate gbk not null default '',     -- claim type
    lzrq varchar(8) collate gbk not null default '',     -- purchase date
    xslc int default 0,
    clyt varchar(1) collate gbk not null default '',     -- vehicle use
    yhmc varchar(20) collate gbk not null default '',
    dz varchar(100) collate gbk not null default '',
    yhdh varchar(20) collate gbk not null default '',
    lxr varchar(10) collate gbk not null default '',
    clf decimal(18,2) default 0,                         -- expected material cost
    gsf decimal(18,2) default 0,                         -- expected labour cost
    yhcdje decimal(18,2) default 0,                      -- borne by the customer
    gzrq varchar(8) collate gbk not null default '',
    gzms varchar(200) collate gbk not null default '',
    fxr varchar(10) collate gbk not null default '',
    fxrq varchar(8) collate gbk not null default '',
    fxjg varchar(200) collate gbk not null default '',
    fxrdh varchar(15) collate gbk not null default '',
    clr varchar(10) collate gbk not null default '',
    clrq varchar(8) collate gbk not null default '',
    clyj varchar(200) collate gbk not null default '',
    zgr varchar(10) collate gbk not null default '',
    zgrq varchar(8) collate gbk not null default '',
    zgyj varchar(200) collate gbk not null default '',
    jsr varchar(10) collate gbk not null default '',
    jskz varchar(10) collate gbk not null default '',
    jsyj varchar(200) collate gbk not null default '',
    fl varchar(20) collate gbk not null default '',
    zjbzbjc varchar(1) collate gbk not null default '',  -- '1': forwarded to a supplier
    zjrbjc varchar(10) collate gbk not null default '',
    zjrqbjc varchar(8) collate gbk not null default '',
    zjsjbjc varchar(6) collate gbk not null default '',
    zjrzb varchar(10) collate gbk not null default '',
    zjrqzb varchar(8) collate gbk not null default '',
    bjcclr varchar(10) collate gbk not null default '',
    bjcclrq varchar(8) collate gbk not null default '',
    bjcclsj varchar(6) collate gbk not null default '',  -- hhmmss
    bjcclyj varchar(200) collate gbk not null default '',
    zt varchar(1) collate gbk not null default '',
    bjzzcdm varchar(6) collate gbk not null default '',
    sjbjzzcdm varchar(6) collate gbk not null default '', -- passed on to this supplier
    url1 varchar(80) collate gbk not null default '',
    url2 varchar(80) collate gbk not null default '',
    url3 varchar(80) collate gbk not null default '',
    url4 varchar(80) collate gbk not null default '',
    url5 varchar(80) collate gbk not null default '',
    url6 varchar(80) collate gbk not null default '',
    url7 varchar(80) collate gbk not null default '',
    url8 varchar(80) collate gbk not null default '',
    pic image,
    pic1 image,
    pic2 image,
    pic3 image,
    pic4 image,
    pic5 image,
    pic6 image,
    pic7 image,
    spurl1 varchar(255) collate gbk not null default '',
    spurl2 varchar(255) collate gbk not null default '',
    spurl3 varchar(255) collate gbk not null default '',
    spurl4 varchar(255) collate gbk not null default '',
    spurl5 varchar(255) collate gbk not null default '',
    primary key (fwzh, sqdh)
);
