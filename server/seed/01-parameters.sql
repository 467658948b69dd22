-- System parameters of the demonstration system. The hosts, ports and accounts are those of
-- the demonstration servers on this computer; an installation sets its own.
insert into cssz (bh, mc) values
    ('01', '天越汽车'),
    ('02', '天越汽车售后服务管理系统'),
    ('06', 'tarvik'),
    ('07', 'demo-ftp-2026'),
    ('08', '/xev/fj/'),
    ('12', 'FW'),
    ('15', '127.0.0.1'),
    ('17', '1.25.0918.01'),
    ('31', '2'),
    ('59', '21180'),
    ('71', '0'),
    ('90', 'background/tarvik.jpg'),
    ('HP', 'demo-http-2026'),
    ('HU', 'tarvik'),
    ('P1', 'Tv#123456'),
    ('P2', '15'),
    ('PI', 'xev/tp/'),
    ('T9', '30'),
    ('zp', '/xev/zhaopian/');
