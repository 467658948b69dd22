-- The suppliers' operators. The operator code is unique across all suppliers and is the key
-- of the password scrambling.
create table czybjc (
    bjzzcdm varchar(10) collate gbk not null default '',
    czydm char(6) collate gbk not null default '' primary key,
    czymc varchar(10) collate gbk not null default '',
    czymm varchar(20) collate gbk not null default '',  -- scrambled, one character per byte
    rq char(8) collate gbk not null default '',
    czyzw varchar(10) collate gbk not null default '',  -- duty
    czyqx varchar(40) collate gbk not null default '',  -- rights string of '0'/'1'
    czygh varchar(50) collate gbk not null default '',
    zt char(1) collate gbk not null default '',          -- '1' enabled
    -- Password policy: null until used.
    mmxgrq char(8) collate gbk,       -- last password change, yyyymmdd
    mmcwcs int,                       -- wrong passwords since the last good sign-in
    scmmcwsj varchar(19) collate gbk, -- first of them, yyyy-mm-dd hh:mm:ss
    mcmmcwsj varchar(19) collate gbk  -- last of them
);
create index czybjc_supplier on czybjc (bjzzcdm, czydm);
