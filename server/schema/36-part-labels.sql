-- The parts each supplier delivers, with its purchase price; a part may come from several
-- suppliers.
create table cgj (
    bjzzcdm varchar(10) collate gbk not null default '',
    clh varchar(20) collate gbk not null default '',
    cgdj decimal(18,2) not null default 0,
    primary key (bjzzcdm, clh)
);

-- The catalogue of the parts as each supplier delivers them: what the part labels print.
create view v_bzkcgj as
    select b.th, b.clh, b.clmc, b.ywm, b.wlh, b.bzl, c.bjzzcdm, c.cgdj
    from bzk b join cgj c on c.clh = b.clh;
