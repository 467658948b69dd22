-- Two part suppliers with their operators. Passwords are empty until the operators set them.
insert into bjzzc (bjzzcdm, bjzzcmc, bjzzcjc, zt, qybz, wxdaqx, gsspxs, fhts, dz, yzbm, dh, czhm,
                   lxr, email, http, sh, swzcdz, swzcdh, khyh, zh, memo) values
    ('100856', '山东华锐汽车制动系统有限公司', '华锐制动', '1', '1', '1', 1.0, 3,
     '山东省潍坊市高新区健康东街6699号', '261061', '0536-8856201', '0536-8856209', '刘建国',
     'service@hr-brake.example.cn', 'www.hr-brake.example.cn', '91370700MA3C8K2X1Q',
     '山东省潍坊市高新区健康东街6699号', '0536-8856201', '中国工商银行潍坊高新支行',
     '1607002109200156789', '制动系统及ABS总成供应商'),
    ('100931', '江苏恒达汽车电器有限公司', '恒达电器', '1', '1', '0', 1.0, 5,
     '江苏省常州市武进区龙城大道1188号', '213161', '0519-86301122', '0519-86301123', '周敏',
     'sh@hengda-auto.example.cn', 'www.hengda-auto.example.cn', '91320412MA1N7Q3H5T',
     '江苏省常州市武进区龙城大道1188号', '0519-86301122', '中国银行常州武进支行',
     '4658 5820 1123', '发电机、起动机及灯具供应商');

insert into czybjc (bjzzcdm, czydm, czymc, czymm, rq, czyzw, czyqx, czygh, zt) values
    ('100856', '600001', '刘建国', '', '20260105', '经理', '11111111111111111111', 'HR001', '1'),
    ('100856', '600002', '王丽娟', '', '20260105', '索赔员', '11011111111011111111', 'HR002', '1'),
    ('100856', '600003', '孙浩', '', '20260312', '结算员', '10001111111011111111', 'HR003', '1'),
    ('100856', '600004', '赵敏', '', '20250820', '索赔员', '10000000000000000000', 'HR004', '0'),
    ('100931', '600005', '周敏', '', '20260210', '经理', '11111111111111111111', 'HD001', '1'),
    ('100931', '600006', '陈晓东', '', '20260210', '索赔员', '11011111111011111111', 'HD002', '1');

-- The automaker's departments and staff that the suppliers send messages to.
insert into bm (bmdm, bmmc) values
    ('XS01', '销售公司服务部'),
    ('XS02', '销售公司配件部'),
    ('ZZ01', '制造公司质量部'),
    ('ZZ02', '制造公司采购部');

insert into czy (czydm, czymc, fwzh, zt) values
    ('300101', '马立新', 'XS01', '1'),
    ('300102', '高秀英', 'XS01', '1'),
    ('300201', '黄志强', 'XS02', '1');

insert into czyzb (czydm, czymc, fwzh, bjzzcdm, zt) values
    ('400101', '林海', 'ZZ01', '100856', '1'),
    ('400102', '何静', 'ZZ01', '100931', '1'),
    ('400201', '郭鹏', 'ZZ02', '100856', '1');
