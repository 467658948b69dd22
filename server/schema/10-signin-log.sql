-- Sign-ins and reconnects of the clients, one row each, written by the server method getbjcxx.
create table if not exists bjcdlrz (
    id integer primary key autoincrement,
    bjzzcdm varchar(6) collate gbk not null default '',
    bjzzcmc varchar(60) collate gbk not null default '',
    czydm varchar(6) collate gbk not null default '',
    czymc varchar(10) collate gbk not null default '',
    pcid varchar(60) collate gbk not null default '',
    bbh varchar(20) collate gbk not null default '',
    ip varchar(40) collate gbk not null default '',
    dlrq char(8) collate gbk not null default '',
    dlsj char(6) collate gbk not null default ''
);
