-- Fault-responsibility work orders of both suppliers in every state, some with both as
-- responsible units, with the parts shipping ways, responsibility and fault types and the day
-- and cost figures the list searches by; and special-market demand transfers of both suppliers
-- in every state (a refused approval and a refused review among them), created this month so
-- that the list finds them with its first search, with their lines, freight rows, the photos
-- the stations uploaded and the routes of their waybills.
create temp table transfer_month as select
    strftime('%Y%m', 'now', 'localtime') as ym,
    date('now', 'localtime', 'start of month') as first;

insert into fzgd (fwzh, fzdh, zt, szsf, xh, dph, fdjh, lzrq, xslc, cph, fwzjc, clrmc, clsj, sjwxts, bckhts, bckhfy, pjchzdhcsts, pjchzdhysts, xtwxts, xfwzjsts, jtfspdh, xfwzjsfy, pjfyfs, zrlx, gzlx, slsj, spsj)
    select '37002', 'FZ2612004', '5', k.szsf, 'TV6451B', 'LTV6451B2K1000311', 'E4G15B2611031', '20250820', 18230, '鲁B7K231', k.fwzjc, '韩冰', '20261203143000', 6, 2, 150.0, 3, 4, 5, 12, 'JT2612004', 260.0, '1010', 0, 0, '20261203143000', '20261203143000' from fwzk k where k.fwzh = '37002'
    union all
    select '32001', 'FZ2612005', '5', k.szsf, 'TV7152A', 'LTV7152A1K1004420', 'E4T15A2610551', '20250418', 26500, '苏A2N775', k.fwzjc, '李娜', '20261205091500', 9, 3, 320.0, 5, 6, 8, 15, 'JT2612005', 480.0, '0110', 0, 2, '20261205091500', '20261205091500' from fwzk k where k.fwzh = '32001'
    union all
    select '44001', 'FZ2612006', '5', k.szsf, 'TV7182E', 'LTV7182E2K1001180', 'E4T15E2612090', '20250905', 14820, '粤A5C660', k.fwzjc, '韩冰', '20261208160500', 4, 1, 80.0, 1, 2, 3, 10, 'JT2612006', 120.5, '0001', 1, 1, '20261208160500', '20261208160500' from fwzk k where k.fwzh = '44001'
    union all
    select '11001', 'FZ2612007', '4', k.szsf, 'TV6482D', 'LTV6482D5K1007734', 'E4G18D2609123', '20250301', 31200, '京N8H019', k.fwzjc, '李娜', '20261210103000', 7, 2, 200.0, 2, 3, 6, 0, 'JT2612007', 0, '0010', 0, 3, '20261210103000', '' from fwzk k where k.fwzh = '11001'
    union all
    select '51001', 'FZ2612008', '3', k.szsf, 'TV6451B', 'LTV6451B7K1003356', 'E4G15B2608841', '20250115', 40110, '川A9D335', k.fwzjc, '韩冰', '20261211140000', 5, 0, 0, 0, 2, 4, 0, '', 0, '1000', 1, 0, '20261211140000', '' from fwzk k where k.fwzh = '51001'
    union all
    select '42001', 'FZ2612009', '2', k.szsf, 'TV6470C', 'LTV6470C9K1005521', 'E4G15C2605210', '20250522', 22760, '鄂A3T118', k.fwzjc, '', '', 0, 0, 0, 0, 0, 0, 0, '', 0, '', 0, 0, '', '' from fwzk k where k.fwzh = '42001'
    union all
    select '33001', 'FZ2612010', '1', k.szsf, 'TV7152A', 'LTV7152A6K1006617', 'E4T15A2611420', '20250725', 16350, '浙A1R882', k.fwzjc, '', '', 0, 0, 0, 0, 0, 0, 0, '', 0, '', 0, 0, '', '' from fwzk k where k.fwzh = '33001'
    union all
    select '32002', 'FZ2612011', '5', k.szsf, 'TV6482D', 'LTV6482D1K1008843', 'E4G18D2610077', '20251002', 11900, '苏E7J201', k.fwzjc, '李娜', '20261206110000', 3, 1, 60.0, 0, 1, 2, 8, 'JT2612011', 90.0, '0100', 1, 2, '20261206110000', '20261206110000' from fwzk k where k.fwzh = '32002'
    union all
    select '41001', 'FZ2612012', '5', k.szsf, 'TV1030K', 'LTV1030K2K1003307', 'E4D25K2608012', '20250316', 39950, '豫A6W198', k.fwzjc, '韩冰', '20261209150000', 8, 2, 180.0, 4, 5, 7, 14, 'JT2612012', 300.0, '1001', 0, 2, '20261209150000', '20261209150000' from fwzk k where k.fwzh = '41001'
    union all
    select '37003', 'FZ2612013', '4', k.szsf, 'TV1030K', 'LTV1030K4K1000982', 'E4D25K2603318', '20241020', 58800, '鲁G6F520', k.fwzjc, '李娜', '20261212100000', 6, 1, 100.0, 2, 2, 5, 0, 'JT2612013', 0, '0010', 0, 1, '20261212100000', '' from fwzk k where k.fwzh = '37003'
    union all
    select '44002', 'FZ2612014', '3', k.szsf, 'TV1030K', 'LTV1030K8K1002275', 'E4D25K2607764', '20250228', 47300, '粤B8Q713', k.fwzjc, '韩冰', '20261213090000', 2, 0, 0, 0, 1, 2, 0, '', 0, '0100', 1, 3, '20261213090000', '' from fwzk k where k.fwzh = '44002'
    union all
    select '37001', 'FZ2612015', '2', k.szsf, 'TV6451B', 'LTV6451B4K1001290', 'E4G15B2612510', '20250830', 8700, '鲁A3L506', k.fwzjc, '', '', 0, 0, 0, 0, 0, 0, 0, '', 0, '', 0, 0, '', '' from fwzk k where k.fwzh = '37001'
    union all
    select '11001', 'FZ2612016', '1', k.szsf, 'TV6482D', 'LTV6482D3K1009902', 'E4G18D2606655', '20250410', 27640, '京Q2E730', k.fwzjc, '', '', 0, 0, 0, 0, 0, 0, 0, '', 0, '', 0, 0, '', '' from fwzk k where k.fwzh = '11001';

insert into fzgdzrhf (fwzh, fzdh, dwdm, zrdwmc, jsgs, cdje, jsbh, memo)
select r.fwzh, r.fzdh, r.dm, coalesce(z.bjzzcmc, k.fwzmc, ''), '按比例', r.je, '', r.memo
from (
    select '37002' as fwzh, 'FZ2612004' as fzdh, '100856' as dm, 420.0 as je, '前制动盘质量问题' as memo
    union all
    select '37002', 'FZ2612004', '100931', 35.5, '线束插接件松动'
    union all
    select '32001', 'FZ2612005', '100856', 612.8, 'ABS泵电机失效'
    union all
    select '44001', 'FZ2612006', '100856', 123.45, '按比例分摊'
    union all
    select '44001', 'FZ2612006', '44001', 88.0, '服务站维修不当'
    union all
    select '11001', 'FZ2612007', '100856', 260.0, ''
    union all
    select '51001', 'FZ2612008', '100856', 0, ''
    union all
    select '42001', 'FZ2612009', '100856', null, ''
    union all
    select '33001', 'FZ2612010', '100856', null, ''
    union all
    select '32002', 'FZ2612011', '100931', 146.2, '轮速传感器信号中断'
    union all
    select '41001', 'FZ2612012', '100931', 388.0, '前照灯总成进水'
    union all
    select '41001', 'FZ2612012', '100856', 52.3, '制动灯开关'
    union all
    select '37003', 'FZ2612013', '100931', 210.0, ''
    union all
    select '44002', 'FZ2612014', '100931', 75.0, ''
    union all
    select '37001', 'FZ2612015', '100931', null, ''
    union all
    select '11001', 'FZ2612016', '100931', null, ''
) r left join bjzzc z on z.bjzzcdm = r.dm left join fwzk k on k.fwzh = r.dm;

insert into tsscxqdb (fwzh, zyh, fwzjc, bjzzcdm, bjzzcjc, gzms, sprmc, sprq, zt, spbz, spsm, shbz, shsm, kdh, cys, fhrq, fhrmc, fhrlxdh, fhdz, fhmemo, yf, qrrmc, qrrq, qrmemo, yf2, shrmc, shrq, url1, url2, url3, url4, cylx, cydw, cydwdm, yfdrrq, wlydh, wlfssm, fyzl, bjje, yjdz, shdw, sjrmc, lxdh, fc, cp, cwgs, fwzjsbh, bjcjsbh)
    select '37001', ym || 'T0001', (select fwzjc from fwzk where fwzh = '37001'), '100856', '华锐制动', '西北高原市场制动盘储备', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-14 days'))), '0', '', '', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '一厂', '天越商用', '特种', '', '' from transfer_month
    union all
    select '37002', ym || 'T0002', (select fwzjc from fwzk where fwzh = '37002'), '100856', '华锐制动', '出口市场制动钳补货', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-13 days'))), '1', '', '', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', 'T0002_1.jpg', '', '', '', '1', '本站自运', '', '', '', '', 0, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '二厂', '天越', '国内', '', '' from transfer_month
    union all
    select '32001', ym || 'T0003', (select fwzjc from fwzk where fwzh = '32001'), '100856', '华锐制动', '冬季市场ABS泵调配', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-12 days'))), '2', '1', '同意调拨', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', 'T0003_1.jpg', 'T0003_2.jpg', '', '', '', '', '', '', '', '', 0, 1500.0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '一厂', '天越', '国内', '', '' from transfer_month
    union all
    select '11001', ym || 'T0004', (select fwzjc from fwzk where fwzh = '11001'), '100856', '华锐制动', '特种车辆制动蹄调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-11 days'))), '2', '0', '该调拨方案费用过高，请重新申请', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '二厂', '天越商用', '国内', '', '' from transfer_month
    union all
    select '44001', ym || 'T0005', (select fwzjc from fwzk where fwzh = '44001'), '100856', '华锐制动', '华南服务活动制动主缸', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-10 days'))), '3', '1', '同意调拨', '', '', 'SF1402271005', '顺丰速运', strftime('%Y%m%d', max(first, date('now', 'localtime', '-9 days'))), '陈卫东', '020-87551236', '本站配件库（44001）', '', 40.0, '', '', '', 0, '', '', 'T0005_1.jpg', 'T0005_2.jpg', 'T0005_3.jpg', 'T0005_4.jpg', '', '顺丰速运', 'SF', '', 'WL1402271005', '已交物流系统', 4.8, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '一厂', '天越', '国内', '', '' from transfer_month
    union all
    select '51001', ym || 'T0006', (select fwzjc from fwzk where fwzh = '51001'), '100856', '华锐制动', '西南市场制动片调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-9 days'))), '4', '1', '同意调拨', '', '', 'ZT7730021006', '中通快递', strftime('%Y%m%d', max(first, date('now', 'localtime', '-8 days'))), '陈卫东', '020-87551236', '本站配件库（51001）', '', 42.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), '到货完好', 42.5, '', '', 'T0006_1.jpg', '', '', '', '1', '本站自运', '', strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), '', '', 5.5, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '二厂', '天越', '特种', '', '' from transfer_month
    union all
    select '42001', ym || 'T0007', (select fwzjc from fwzk where fwzh = '42001'), '100856', '华锐制动', '华中市场制动盘调拨', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-8 days'))), '5', '1', '同意调拨', '1', '审核通过', 'SF1402271007', '顺丰速运', strftime('%Y%m%d', max(first, date('now', 'localtime', '-7 days'))), '陈卫东', '020-87551236', '本站配件库（42001）', '易碎件，轻放', 45.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), '到货完好', 45.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), 'T0007_1.jpg', 'T0007_2.jpg', '', '', '', '顺丰速运', 'SF', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), 'WL1402271007', '已交物流系统', 6.2, 1500.0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '一厂', '天越商用', '国内', '', '' from transfer_month
    union all
    select '37003', ym || 'T0008', (select fwzjc from fwzk where fwzh = '37003'), '100856', '华锐制动', '商用车制动气室调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-7 days'))), '5', '1', '同意调拨', '0', '运费票据不全，拒赔', 'DB5561221008', '德邦快递', strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), '陈卫东', '020-87551236', '本站配件库（37003）', '', 47.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), '到货完好', 47.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))), '', '', '', '', '', '德邦快递', 'DBL', strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), 'WL5561221008', '已交物流系统', 6.9, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '二厂', '天越', '国内', '', '' from transfer_month
    union all
    select '33001', ym || 'T0009', (select fwzjc from fwzk where fwzh = '33001'), '100856', '华锐制动', '华东市场制动软管调拨', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), '6', '1', '同意调拨', '1', '审核通过', 'SF1402271009', '顺丰速运', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), '陈卫东', '020-87551236', '本站配件库（33001）', '', 50.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))), '到货完好', 50.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-2 days'))), 'T0009_1.jpg', '', '', '', '', '顺丰速运', 'SF', strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))), 'WL1402271009', '已交物流系统', 7.6, 0, '山东省潍坊市高新区健康东街6699号', '华锐制动质量部', '王丽娟', '0536-8856211', '一厂', '天越', '国内', 'FJ260009', '26-12-0856' from transfer_month
    union all
    select '32002', ym || 'T0010', (select fwzjc from fwzk where fwzh = '32002'), '100931', '恒达电器', '华东市场传感器储备', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-14 days'))), '0', '', '', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '二厂', '天越商用', '国内', '', '' from transfer_month
    union all
    select '37001', ym || 'T0011', (select fwzjc from fwzk where fwzh = '37001'), '100931', '恒达电器', '北方市场发电机调拨', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-12 days'))), '1', '', '', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', 'T0011_1.jpg', '', '', '', '', '', '', '', '', '', 0, 1500.0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '一厂', '天越', '特种', '', '' from transfer_month
    union all
    select '44002', ym || 'T0012', (select fwzjc from fwzk where fwzh = '44002'), '100931', '恒达电器', '华南商用车起动机调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-11 days'))), '2', '1', '同意调拨', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', '', '', '', '', '1', '本站自运', '', '', '', '', 0, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '二厂', '天越', '国内', '', '' from transfer_month
    union all
    select '41001', ym || 'T0013', (select fwzjc from fwzk where fwzh = '41001'), '100931', '恒达电器', '中原市场前照灯调拨', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-10 days'))), '2', '0', '该调拨方案费用过高，请重新申请', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '一厂', '天越商用', '国内', '', '' from transfer_month
    union all
    select '42001', ym || 'T0014', (select fwzjc from fwzk where fwzh = '42001'), '100931', '恒达电器', '华中市场雨刮电机调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-9 days'))), '3', '1', '同意调拨', '', '', 'SF1402271014', '顺丰速运', strftime('%Y%m%d', max(first, date('now', 'localtime', '-8 days'))), '陈卫东', '020-87551236', '本站配件库（42001）', '', 62.5, '', '', '', 0, '', '', 'T0014_1.jpg', 'T0014_2.jpg', '', '', '', '顺丰速运', 'SF', '', 'WL1402271014', '已交物流系统', 11.1, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '二厂', '天越', '国内', '', '' from transfer_month
    union all
    select '11001', ym || 'T0015', (select fwzjc from fwzk where fwzh = '11001'), '100931', '恒达电器', '京津市场继电器调拨', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-8 days'))), '4', '1', '同意调拨', '', '', 'ZT7730021015', '中通快递', strftime('%Y%m%d', max(first, date('now', 'localtime', '-7 days'))), '陈卫东', '020-87551236', '本站配件库（11001）', '', 65.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), '到货完好', 65.0, '', '', '', '', '', '', '', '中通快递', 'ZTO', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), 'WL7730021015', '已交物流系统', 11.8, 1500.0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '一厂', '天越', '国内', '', '' from transfer_month
    union all
    select '51001', ym || 'T0016', (select fwzjc from fwzk where fwzh = '51001'), '100931', '恒达电器', '西南市场组合仪表调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-7 days'))), '5', '1', '同意调拨', '0', '运费票据不全，拒赔', 'DB5561221016', '德邦快递', strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), '陈卫东', '020-87551236', '本站配件库（51001）', '易碎件，轻放', 67.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), '到货完好', 67.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))), 'T0016_1.jpg', '', '', '', '', '德邦快递', 'DBL', strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), 'WL5561221016', '已交物流系统', 12.5, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '二厂', '天越商用', '特种', '', '' from transfer_month
    union all
    select '32001', ym || 'T0017', (select fwzjc from fwzk where fwzh = '32001'), '100931', '恒达电器', '华东市场起动机调拨', '张建', strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), '5', '1', '同意调拨', '1', '审核通过', 'SF1402271017', '顺丰速运', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), '陈卫东', '020-87551236', '本站配件库（32001）', '', 70.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))), '到货完好', 70.0, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-2 days'))), '', '', '', '', '1', '本站自运', '', strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))), '', '', 13.2, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '一厂', '天越', '国内', '', '' from transfer_month
    union all
    select '37002', ym || 'T0018', (select fwzjc from fwzk where fwzh = '37002'), '100931', '恒达电器', '山东市场发电机调拨', '马立新', strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), '6', '1', '同意调拨', '1', '审核通过', 'ZT7730021018', '中通快递', strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), '陈卫东', '020-87551236', '本站配件库（37002）', '', 72.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-2 days'))), '到货完好', 72.5, '孙浩', strftime('%Y%m%d', max(first, date('now', 'localtime', '-1 days'))), 'T0018_1.jpg', 'T0018_2.jpg', 'T0018_3.jpg', '', '', '中通快递', 'ZTO', strftime('%Y%m%d', max(first, date('now', 'localtime', '-2 days'))), 'WL7730021018', '已交物流系统', 13.9, 0, '江苏省常州市武进区龙城大道1188号', '恒达电器售后部', '周敏', '0519-86301122', '二厂', '天越', '国内', 'FJ260018', '26-12-0931' from transfer_month;

insert into tsscxqdb_cl (fwzh, zyh, clh, clmc, cls, tsscxqdbbz, ysjg, yssm, fyzl, bjje, pch)
    select '37001', ym || 'T0001', '3501010-K08', '前制动盘', 1, '1', '', '', 4.80, 0, 'SQ2600011' from transfer_month
    union all
    select '37002', ym || 'T0002', '3501100-K10', '制动钳总成', 2, '1', '', '', 6.40, 0, 'SQ2600021' from transfer_month
    union all
    select '37002', ym || 'T0002', '3550010-A01', 'ABS泵总成', 3, '1', '', '', 12.60, 0, 'SQ2600022' from transfer_month
    union all
    select '32001', ym || 'T0003', '3550010-A01', 'ABS泵总成', 3, '1', '', '', 12.60, 1500.0, 'SQ2600031' from transfer_month
    union all
    select '11001', ym || 'T0004', '3502060-K08', '后制动蹄', 1, '1', '', '', 1.60, 0, 'SQ2600041' from transfer_month
    union all
    select '11001', ym || 'T0004', '3505010-E02', '制动主缸', 2, '1', '', '', 4.20, 0, 'SQ2600042' from transfer_month
    union all
    select '44001', ym || 'T0005', '3505010-E02', '制动主缸', 2, '1', '', '', 4.20, 0, 'SQ2600051' from transfer_month
    union all
    select '51001', ym || 'T0006', '3501020-K08', '前制动片', 3, '1', '验收合格', '', 2.70, 0, 'SQ2600061' from transfer_month
    union all
    select '51001', ym || 'T0006', '3519010-K30', '制动气室', 4, '1', '验收合格', '', 14.00, 0, 'SQ2600062' from transfer_month
    union all
    select '42001', ym || 'T0007', '3519010-K30', '制动气室', 1, '1', '验收合格', '', 3.50, 1500.0, 'SQ2600071' from transfer_month
    union all
    select '37003', ym || 'T0008', '3506030-A01', '制动软管', 2, '1', '验收合格', '', 0.40, 0, 'SQ2600081' from transfer_month
    union all
    select '37003', ym || 'T0008', '3501010-K08', '前制动盘', 3, '1', '验收合格', '', 14.40, 0, 'SQ2600082' from transfer_month
    union all
    select '33001', ym || 'T0009', '3501010-K08', '前制动盘', 3, '1', '验收合格', '', 14.40, 0, 'SQ2600091' from transfer_month
    union all
    select '32002', ym || 'T0010', '3701010-B01', '发电机总成', 1, '1', '', '', 5.60, 0, 'SQ2600101' from transfer_month
    union all
    select '32002', ym || 'T0010', '3708010-K30', '起动机', 2, '1', '', '', 12.40, 0, 'SQ2600102' from transfer_month
    union all
    select '37001', ym || 'T0011', '3708010-K30', '起动机', 2, '1', '', '', 12.40, 1500.0, 'SQ2600111' from transfer_month
    union all
    select '44002', ym || 'T0012', '3711010-K30', '前照灯总成', 3, '1', '', '', 7.20, 0, 'SQ2600121' from transfer_month
    union all
    select '44002', ym || 'T0012', '5205010-E02', '雨刮电机', 4, '1', '', '', 9.20, 0, 'SQ2600122' from transfer_month
    union all
    select '41001', ym || 'T0013', '5205010-E02', '雨刮电机', 1, '1', '', '', 2.30, 0, 'SQ2600131' from transfer_month
    union all
    select '42001', ym || 'T0014', '3735010-D01', '喇叭继电器', 2, '1', '', '', 0.20, 0, 'SQ2600141' from transfer_month
    union all
    select '42001', ym || 'T0014', '3820010-C01', '组合仪表', 3, '1', '', '', 3.60, 0, 'SQ2600142' from transfer_month
    union all
    select '11001', ym || 'T0015', '3820010-C01', '组合仪表', 3, '1', '验收合格', '', 3.60, 1500.0, 'SQ2600151' from transfer_month
    union all
    select '51001', ym || 'T0016', '3708010-A01', '起动机', 1, '1', '验收合格', '', 5.80, 0, 'SQ2600161' from transfer_month
    union all
    select '51001', ym || 'T0016', '3550070-D01', '轮速传感器', 2, '1', '验收合格', '', 0.60, 0, 'SQ2600162' from transfer_month
    union all
    select '32001', ym || 'T0017', '3550070-D01', '轮速传感器', 2, '1', '验收合格', '', 0.60, 0, 'SQ2600171' from transfer_month
    union all
    select '37002', ym || 'T0018', '3701010-B01', '发电机总成', 3, '1', '验收合格', '', 16.80, 0, 'SQ2600181' from transfer_month
    union all
    select '37002', ym || 'T0018', '3708010-K30', '起动机', 4, '1', '验收合格', '', 24.80, 0, 'SQ2600182' from transfer_month;

insert into tsscxqdb_yf (fwzh, zyh, ydh, wlzfy, wlfyrq, wlqsrq)
    select '42001', ym || 'T0007', 'SF1402271007', 45.0, strftime('%Y%m%d', max(first, date('now', 'localtime', '-7 days'))), strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))) from transfer_month
    union all
    select '37003', ym || 'T0008', 'DB5561221008', 47.5, strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))) from transfer_month
    union all
    select '33001', ym || 'T0009', 'SF1402271009', 50.0, strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))), strftime('%Y%m%d', max(first, date('now', 'localtime', '-3 days'))) from transfer_month
    union all
    select '11001', ym || 'T0015', 'ZT7730021015', 65.0, strftime('%Y%m%d', max(first, date('now', 'localtime', '-7 days'))), strftime('%Y%m%d', max(first, date('now', 'localtime', '-5 days'))) from transfer_month
    union all
    select '51001', ym || 'T0016', 'DB5561221016', 67.5, strftime('%Y%m%d', max(first, date('now', 'localtime', '-6 days'))), strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))) from transfer_month
    union all
    select '37002', ym || 'T0018', 'ZT7730021018', 72.5, strftime('%Y%m%d', max(first, date('now', 'localtime', '-4 days'))), strftime('%Y%m%d', max(first, date('now', 'localtime', '-2 days'))) from transfer_month;

insert into express_route (ydh, acceptTime, opCode, remark)
    select 'ZT7730021006', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-8 days'))) || ' 09:00:00', '收件', '快件已收取（51001服务站）' from transfer_month
    union all
    select 'ZT7730021006', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-8 days'))) || ' 12:17:00', '发车', '快件已从集散中心发出' from transfer_month
    union all
    select 'ZT7730021006', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-7 days'))) || ' 15:34:00', '到达', '快件到达目的地集散中心' from transfer_month
    union all
    select 'ZT7730021006', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-7 days'))) || ' 18:51:00', '签收', '已签收，签收人：华锐制动质量部' from transfer_month
    union all
    select 'SF1402271007', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-7 days'))) || ' 09:00:00', '收件', '快件已收取（42001服务站）' from transfer_month
    union all
    select 'SF1402271007', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-7 days'))) || ' 12:17:00', '发车', '快件已从集散中心发出' from transfer_month
    union all
    select 'SF1402271007', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-6 days'))) || ' 15:34:00', '到达', '快件到达目的地集散中心' from transfer_month
    union all
    select 'SF1402271007', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-6 days'))) || ' 18:51:00', '签收', '已签收，签收人：华锐制动质量部' from transfer_month
    union all
    select 'SF1402271009', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-5 days'))) || ' 09:00:00', '收件', '快件已收取（33001服务站）' from transfer_month
    union all
    select 'SF1402271009', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-5 days'))) || ' 12:17:00', '发车', '快件已从集散中心发出' from transfer_month
    union all
    select 'SF1402271009', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-4 days'))) || ' 15:34:00', '到达', '快件到达目的地集散中心' from transfer_month
    union all
    select 'SF1402271009', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-4 days'))) || ' 18:51:00', '签收', '已签收，签收人：华锐制动质量部' from transfer_month
    union all
    select 'ZT7730021015', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-7 days'))) || ' 09:00:00', '收件', '快件已收取（11001服务站）' from transfer_month
    union all
    select 'ZT7730021015', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-7 days'))) || ' 12:17:00', '发车', '快件已从集散中心发出' from transfer_month
    union all
    select 'ZT7730021015', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-6 days'))) || ' 15:34:00', '到达', '快件到达目的地集散中心' from transfer_month
    union all
    select 'ZT7730021015', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-6 days'))) || ' 18:51:00', '签收', '已签收，签收人：恒达电器售后部' from transfer_month
    union all
    select 'DB5561221016', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-6 days'))) || ' 09:00:00', '收件', '快件已收取（51001服务站）' from transfer_month
    union all
    select 'DB5561221016', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-6 days'))) || ' 12:17:00', '发车', '快件已从集散中心发出' from transfer_month
    union all
    select 'DB5561221016', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-5 days'))) || ' 15:34:00', '到达', '快件到达目的地集散中心' from transfer_month
    union all
    select 'DB5561221016', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-5 days'))) || ' 18:51:00', '签收', '已签收，签收人：恒达电器售后部' from transfer_month
    union all
    select 'ZT7730021018', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-4 days'))) || ' 09:00:00', '收件', '快件已收取（37002服务站）' from transfer_month
    union all
    select 'ZT7730021018', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-4 days'))) || ' 12:17:00', '发车', '快件已从集散中心发出' from transfer_month
    union all
    select 'ZT7730021018', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-3 days'))) || ' 15:34:00', '到达', '快件到达目的地集散中心' from transfer_month
    union all
    select 'ZT7730021018', strftime('%Y-%m-%d', max(first, date('now', 'localtime', '-3 days'))) || ' 18:51:00', '签收', '已签收，签收人：恒达电器售后部' from transfer_month;

drop table transfer_month;
