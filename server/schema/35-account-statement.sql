-- The automaker's account with each supplier: one row per posting. yf is what the automaker
-- owes the supplier by the posting (payable), ys what the supplier owes back (receivable, such
-- as claim charges); the balance after a posting is the sum of yf - ys of the supplier's
-- postings up to it, in posting order (rq, then bh).
create table wlz (
    bh integer primary key autoincrement,
    bjzzcdm varchar(10) collate gbk not null default '',
    rq char(8) collate gbk not null default '',        -- posting date yyyymmdd
    pzh varchar(20) collate gbk not null default '',   -- voucher number
    fwzh varchar(10) collate gbk not null default '',
    fwzjc varchar(40) collate gbk not null default '',
    zy varchar(50) collate gbk not null default '',    -- description
    djlx varchar(10) collate gbk not null default '',  -- document kind
    zyh varchar(20) collate gbk not null default '',   -- document serial number
    yf decimal(18,2) not null default 0,
    ys decimal(18,2) not null default 0,
    zxkh varchar(10) collate gbk not null default ''
);
create index wlz_supplier_date on wlz (bjzzcdm, rq, bh);
