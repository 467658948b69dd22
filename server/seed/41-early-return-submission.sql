-- The logistics data of the parts that come back early (the brake calliper has none, so an
-- urgent return of it is refused by the logistics system), the senders of some stations, and
-- the operator of the second supplier who may see the sender phone.
insert into wlfyclk (clh, clmc, zl, sfbj) values
    ('3501010-K08', '前制动盘', 4.80, ''),
    ('3501020-K08', '前制动片', 0.90, ''),
    ('3550010-A01', 'ABS泵总成', 4.20, '1'),
    ('3502060-K08', '后制动蹄', 1.60, ''),
    ('3505010-E02', '制动主缸', 2.10, ''),
    ('3519010-K30', '制动气室', 3.50, ''),
    ('3506030-A01', '制动软管', 0.20, ''),
    ('3550070-D01', '轮速传感器', 0.30, '1'),
    ('3701010-B01', '发电机总成', 5.60, '1'),
    ('3708010-K30', '起动机', 6.20, ''),
    ('3708010-A01', '起动机', 5.80, ''),
    ('3711010-K30', '前照灯总成', 2.40, ''),
    ('5205010-E02', '雨刮电机', 2.30, ''),
    ('3735010-D01', '喇叭继电器', 0.10, ''),
    ('3820010-C01', '组合仪表', 1.20, '1');

insert into dzk_fh (fwzh, fc, fhr, fhrdh, fhdz, cydw, cydwdm) values
    ('37001', '一厂', '张立军', '0531-88112236', '济南市历下区经十路17999号', '顺丰速运', 'SF'),
    ('37002', '一厂', '刘海涛', '0532-86671124', '青岛市崂山区香港东路195号', '中通快递', 'ZTO'),
    ('32001', '二厂', '吴刚', '025-52341236', '南京市秦淮区中山南路201号', '顺丰速运', 'SF'),
    ('44001', '二厂', '陈卫东', '020-87551236', '广州市天河区中山大道西88号', '顺丰速运', 'SF');

update bjzzc set fhrlxdhqx = '周敏' where bjzzcdm = '100931';

