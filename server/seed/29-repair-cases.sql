-- Repair cases of 山东华锐汽车制动系统有限公司 (100856), confirmed and not, and the main classes.
insert into wxalfl (bh, lb) values
    ('01', '制动系统'),
    ('02', 'ABS系统'),
    ('03', '底盘系统'),
    ('04', '电器系统');

insert into gzal (bh, rq, bmmc, fwzh, xlg, czydm, czymc, shr, shrq, zt, xh, dph, xslc, gzmc, gzxx,
                  gzyy, zd, jb, dl, xl, url, memo) values
    ('600001' || strftime('%m', 'now', 'localtime') || '07',
     strftime('%Y%m%d', 'now', 'localtime', 'start of month'), '山东华锐汽车制动系统有限公司售后服务部',
     '100856', '刘建国', '600001', '刘建国', '郭晓东', strftime('%Y%m%d', 'now', 'localtime', 'start of month'),
     '1', 'TY6480A', 'LTY6480A3K1002315', 21560, '前制动异响', '低速制动时前轮尖叫。',
     '制动片与制动盘接触不均，制动盘有沟槽。', '更换制动片，光盘后路试正常。', 'A', '制动系统', '制动片',
     '', '典型案例'),
    ('600002' || strftime('%m', 'now', 'localtime') || '31',
     strftime('%Y%m%d', 'now', 'localtime'), '山东华锐汽车制动系统有限公司技术质量部', '100856',
     '王丽娟', '600002', '王丽娟', '', '', '0', 'TY7150E', 'LTY7150E2J1108842', 186400,
     'ABS故障灯常亮', '右后轮速传感器信号时有时无。', '传感器线束插头进水腐蚀。',
     '清理插头并做防水处理，故障排除。', 'B', 'ABS系统', '轮速传感器', '', ''),
    ('600005' || strftime('%m', 'now', 'localtime') || '12',
     strftime('%Y%m%d', 'now', 'localtime'), '江苏恒达汽车电器有限公司售后部', '100931', '周敏',
     '600005', '周敏', '', '', '1', 'TY6120H', 'LTY6120H2L3300118', 210500, '发电机不发电',
     '充电指示灯亮。', '调节器损坏。', '更换调节器。', 'B', '电器系统', '发电机', '', '');
