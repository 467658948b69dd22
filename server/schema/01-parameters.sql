-- System parameters: one value per code. The client reads them at start-up and where a
-- window needs one ('P1' initial password, '15' attachment host, '31' lowest claim state...).
create table cssz (
    bh varchar(10) collate gbk not null default '' primary key,
    mc varchar(200) collate gbk not null default ''
);
