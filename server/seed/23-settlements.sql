-- Settlements of both demo suppliers in every state, dated in the current month so that the
-- settlement query finds them with its default dates: their claims and material lines,
-- invoices, adjustments, transport compensation of work orders, other fees and maintenance
-- orders. The settlement sums are added up from what is settled at the end.
create temp table demo_month as select
    substr(strftime('%Y-%m-', 'now', 'localtime'), 3) as prefix,
    strftime('%Y%m', 'now', 'localtime') as ym,
    strftime('%Y%m%d', 'now', 'localtime', 'start of month') as first,
    strftime('%Y%m%d', 'now', 'localtime', 'start of month', '-1 month') as previous;

insert into bjcjs (jsbh, jsyf, splb, zt, jsr, kprmc, fph, kprq, fplb, qrrmc, qrrq, memo,
                   kkdwmc, cp, cwgs, bjzzcdm, bjzzcmc, jsrq, gsspxs, spxs, dgf, tqfjyf, zfjyf)
select prefix || s.no, ym, s.splb, s.zt, '马立新', s.kpr, s.fph, case when s.kpr <> '' then first else '' end,
       s.fplb, s.qrr, case when s.qrr <> '' then first else '' end, s.memo, s.kkdw, s.cp,
       s.cwgs, s.dm, z.bjzzcmc, first, 1.0, 1.0, s.dgf, s.tqfj, s.zfj
from demo_month, (
    select '1856' as no, '100856' as dm, '1' as splb, '1' as zt, '' as kpr, '' as fph,
           '' as fplb, '' as qrr, '本月新结算，待审核' as memo, '' as kkdw, '天越' as cp,
           '国内' as cwgs, 0 as dgf, 0 as tqfj, 0 as zfj
    union all select '2856', '100856', '1', '2', '', '', '', '', '已审核，待开票',
           '配套厂', '天越', '国内', 120.00, 0, 0
    union all select '3856', '100856', '1', '3', '孙浩', '03861207', '增值税专用发票', '',
           '已开票，等待收票', '配套厂', '天越', '国内', 0, 85.50, 0
    union all select '4856', '100856', '1', '4', '孙浩', '03861188', '增值税专用发票', '孙浩',
           '发票已收到', '配套厂', '天越', '出口', 0, 0, 36.00
    union all select '5856', '100856', '2', '3', '孙浩', '03861213', '增值税普通发票', '',
           '服务活动结算', '配套厂', '天越商用', '特种', 0, 0, 0
    union all select '6856', '100856', '3', '2', '', '', '', '', '免保索赔',
           '配套厂', '天越', '外部', 0, 0, 0
    union all select '1931', '100931', '1', '2', '', '', '', '', '已审核，待开票',
           '配套厂', '天越', '国内', 0, 0, 0
    union all select '2931', '100931', '1', '3', '周敏', '05120931', '增值税专用发票', '',
           '已开票，等待收票', '配套厂', '天越', '国内', 0, 0, 0
    union all select '3931', '100931', '2', '4', '周敏', '05120877', '增值税专用发票', '周敏',
           '发票已收到', '配套厂', '天越商用', '出口', 0, 0, 0
) s join bjzzc z on z.bjzzcdm = s.dm;

-- Two or three settled claims per settlement, with their labour and material lines.
create temp table demo_claims as
select prefix || c.no as jsbh, c.dm, c.fwzh, ym || c.seq as sqdh, c.clh, c.clmc, c.cls,
       c.cldj, c.gsf, c.fwf, c.flf, c.yf, c.bcf, c.xh, c.dph, c.cph
from demo_month, (
    select '1856' as no, '100856' as dm, '37001' as fwzh, '9001' as seq, 'ZD3501-010' as clh,
           '前制动盘' as clmc, 2 as cls, 186.50 as cldj, 90.00 as gsf, 0 as fwf, 15.00 as flf,
           20.00 as yf, 0 as bcf, 'TY6450A' as xh, 'LTVB2K6A1R0102345' as dph, '鲁A·3K762' as cph
    union all select '1856', '100856', '37002', '9002', 'ZD3502-020', '后制动蹄片', 1, 98.00,
           45.00, 0, 0, 0, 0, 'TY7152', 'LTVA1D3C8P0203456', '鲁B·7M215'
    union all select '2856', '100856', '32001', '9003', 'ZD3501-010', '前制动盘', 1, 186.50,
           67.50, 150.00, 0, 0, 30.00, 'TY6450A', 'LTVB2K6A4R0104567', '苏A·8N031'
    union all select '2856', '100856', '11001', '9004', 'ABS-3550', 'ABS控制单元', 1, 1280.00,
           135.00, 0, 15.00, 20.00, 0, 'TY6470B', 'LTVC3F1E2S0105678', '京N·2H778'
    union all select '3856', '100856', '44001', '9005', 'ZD3503-030', '制动总泵', 1, 356.00,
           90.00, 0, 0, 20.00, 0, 'TY7152', 'LTVA1D3C0P0206789', '粤A·5T902'
    union all select '3856', '100856', '42001', '9006', 'ZD3502-020', '后制动蹄片', 2, 98.00,
           45.00, 0, 15.00, 0, 0, 'TY6450A', 'LTVB2K6A7R0107890', '鄂A·1Q446'
    union all select '3856', '100856', '37003', '9007', 'ABS-3550', 'ABS控制单元', 1, 1280.00,
           157.50, 150.00, 0, 0, 50.00, 'TY1041K', 'LTVK5G2B3N0108901', '鲁G·6D120'
    union all select '4856', '100856', '51001', '9008', 'ZD3501-010', '前制动盘', 2, 186.50,
           90.00, 0, 0, 20.00, 0, 'TY6470B', 'LTVC3F1E5S0109012', '川A·9F337'
    union all select '4856', '100856', '33001', '9009', 'ZD3503-030', '制动总泵', 1, 356.00,
           67.50, 0, 15.00, 0, 0, 'TY7152', 'LTVA1D3C3P0200123', '浙A·4J581'
    union all select '5856', '100856', '41001', '9010', 'ZD3502-020', '后制动蹄片', 4, 98.00,
           180.00, 0, 0, 0, 0, 'TY1041K', 'LTVK5G2B6N0101234', '豫A·7C209'
    union all select '6856', '100856', '32002', '9011', 'ZD3501-010', '前制动盘', 1, 186.50,
           45.00, 0, 0, 0, 0, 'TY6450A', 'LTVB2K6A9R0102340', '苏E·3W668'
    union all select '1931', '100931', '37001', '9101', 'FD1201-100', '发电机总成', 1, 865.00,
           112.50, 0, 15.00, 20.00, 0, 'TY6450A', 'LTVB2K6A2R0103451', '鲁A·6L093'
    union all select '1931', '100931', '44002', '9102', 'QD1302-200', '起动机总成', 1, 640.00,
           90.00, 0, 0, 0, 0, 'TY1041K', 'LTVK5G2B1N0104562', '粤B·2P771'
    union all select '2931', '100931', '32001', '9103', 'DJ2101-011', '前大灯总成', 2, 420.00,
           45.00, 0, 0, 20.00, 0, 'TY6470B', 'LTVC3F1E8S0105673', '苏A·1R552'
    union all select '3931', '100931', '11001', '9104', 'FD1201-100', '发电机总成', 1, 865.00,
           112.50, 150.00, 15.00, 0, 0, 'TY7152', 'LTVA1D3C6P0206784', '京P·8S214'
) c;

insert into gzd (fwzh, sqdh, bjzzcdm, cx, xh, dph, cph, clh, jsbh2, czymc, shrmc, yhmc, cp, cwgs,
                 zt, splb, clyt, shbz, jsbz, gzms, cljg, srrq, xlrq, shrq, xslc, gss, cls, gsf,
                 glf, fwf, spje, bcf, fwzje, gsfbjc, clfbjc, flfbjc, glfbjc, fwfbjc, spjebjc,
                 yfbjc, spxs, gsspxs)
select d.fwzh, d.sqdh, d.dm, substr(d.xh, 1, 6), d.xh, d.dph, d.cph, d.clh, d.jsbh, '李娜', '韩冰',
       '王建军', s.cp, s.cwgs, '4', case s.splb when '1' then '' when '2' then '4' else '5' end,
       '1', '√', '1', d.clmc || '失效', '更换' || d.clmc, m.previous, m.previous, m.first, 18600,
       d.gsf / 45.0, d.cls, d.gsf, round(d.cls * d.cldj * 0.1, 2), d.fwf,
       d.gsf + d.cls * d.cldj + round(d.cls * d.cldj * 0.1, 2) + d.fwf + d.flf + d.bcf, d.bcf,
       d.gsf + d.cls * d.cldj + round(d.cls * d.cldj * 0.1, 2) + d.fwf + d.flf + d.bcf,
       d.gsf, d.cls * d.cldj, d.flf, round(d.cls * d.cldj * 0.1, 2), d.fwf,
       d.gsf + d.cls * d.cldj + round(d.cls * d.cldj * 0.1, 2) + d.fwf + d.flf + d.bcf,
       d.yf, 1.0, 1.0
from demo_claims d join bjcjs s on s.jsbh = d.jsbh, demo_month m;

insert into gzdgs (fwzh, sqdh, bh, gwh, gwmc, gss, gsfbjc)
select fwzh, sqdh, 1, substr(clh, 1, 6) || '01', '拆装' || clmc, gsf / 45.0, gsf from demo_claims;
insert into gzdcl (fwzh, sqdh, bh, clh, clmc, cls, cldj, clfbjc)
select fwzh, sqdh, 1, clh, clmc, cls, cldj, cls * cldj from demo_claims;
insert or ignore into bzk (clh, clmc, dw)
select distinct clh, clmc, '件' from demo_claims;

-- The invoices of the invoiced settlements; the received ones carry their receiver.
insert into bjcjsfp (jsbh, fphm, fpph, lb, hjje, je, sj, spr, sprq, spsj, kprmc, kprq, czymc, memo)
select prefix || f.no, f.fphm, f.fpph, f.lb, f.hjje, round(f.hjje / 1.13, 2),
       f.hjje - round(f.hjje / 1.13, 2), f.spr, case when f.spr <> '' then first else '' end,
       case when f.spr <> '' then '143015' else '' end, f.kpr, first, f.kpr, f.memo
from demo_month, (
    select '3856' as no, '03861207' as fphm, '3700224130' as fpph, '专票' as lb,
           1800.00 as hjje, '' as spr, '孙浩' as kpr, '' as memo
    union all select '3856', '03861208', '3700224130', '专票', 1210.35, '', '孙浩', '运费另开'
    union all select '4856', '03861188', '3700224130', '专票', 1338.50, '孙浩', '孙浩', ''
    union all select '5856', '03861213', '3700224131', '普票', 760.00, '', '孙浩', ''
    union all select '2931', '05120931', '3200198760', '专票', 1005.00, '', '周敏', ''
    union all select '3931', '05120877', '3200198760', '专票', 1250.00, '周敏', '周敏', ''
) f;

-- Claim and cost adjustments: those of a settlement carry its number and date, the open
-- ones wait for the next settlement.
insert into fytz_ptc (bjzzcdm, bjzzcjc, tzlb, sbh, tzje, tzyy, bz, srbm, srrmc, srrq, tscs,
                      shrmc, shrq, zt, jsbh, jsrq, lxdh)
select a.dm, z.bjzzcjc, a.tzlb, a.sbh, a.tzje, a.tzyy, a.bz, '售后服务部', a.srr,
       strftime('%Y%m%d', 'now', 'localtime', 'start of month', '+' || a.day || ' day'),
       1, case when a.zt > '1' then '韩冰' else '' end,
       case when a.zt > '1' then first else '' end, a.zt,
       case when a.zt = '3' then prefix || a.no else '' end,
       case when a.zt = '3' then first else '' end, '0531-88886601'
from demo_month, (
    select '100856' as dm, '3856' as no, '旧件返还扣款' as tzlb, 'TZ-0856-001' as sbh,
           -150.00 as tzje, '旧件未按期返还' as tzyy, '' as bz, '韩冰' as srr, 0 as day, '3' as zt
    union all select '100856', '3856', '质量索赔追加', 'TZ-0856-002', 320.50,
           '批量质量问题追加索赔', '制动盘异响批次', '韩冰', 1, '3'
    union all select '100856', '4856', '费用调整', 'TZ-0856-003', 88.00,
           '上月结算漏算运费', '', '韩冰', 2, '3'
    union all select '100856', '', '质量索赔追加', 'TZ-0856-004', 1234.50,
           '市场抱怨处理费用', '待下次结算', '韩冰', 3, '2'
    union all select '100856', '', '旧件返还扣款', 'TZ-0856-005', -60.00,
           '旧件包装不合格', '', '李娜', 4, '1'
    union all select '100931', '2931', '费用调整', 'TZ-0931-001', 215.00,
           '灯具批量更换补偿', '', '韩冰', 1, '3'
    union all select '100931', '', '旧件返还扣款', 'TZ-0931-002', -45.50,
           '旧件缺失', '', '李娜', 2, '1'
) a join bjzzc z on z.bjzzcdm = a.dm;

-- Closed work orders whose transport costs were charged to the suppliers.
insert into fzgd (fwzh, fzdh, zt, szsf, xh, dph, fdjh, lzrq, xslc, cph, fwzjc, clrmc, clsj,
                  sjwxts, bckhts, bckhfy, jtfspdh, xfwzjsfy, pjfyfs, zrlx, gzlx)
select w.fwzh, w.fzdh, '5', k.szsf, w.xh, w.dph, 'E4G15B' || substr(w.fzdh, -4), previous, 23500,
       w.cph, k.fwzjc, '韩冰', first || '100000', 3, 1, 200.00, w.jtf, 300.00, '0100', 0, 3
from demo_month, (
    select '37001' as fwzh, 'FZ' || '0001' as fzdh, 'TY6450A' as xh,
           'LTVB2K6A1R0102345' as dph, '鲁A·3K762' as cph, 'JT0001' as jtf
    union all select '44001', 'FZ0002', 'TY7152', 'LTVA1D3C0P0206789', '粤A·5T902', 'JT0002'
    union all select '32001', 'FZ0003', 'TY6470B', 'LTVC3F1E8S0105673', '苏A·1R552', 'JT0003'
) w join fwzk k on k.fwzh = w.fwzh;

insert into fzgdzrhf (fwzh, fzdh, dwdm, zrdwmc, jsgs, cdje, jsbh, memo)
select r.fwzh, r.fzdh, r.dm, z.bjzzcmc, '按比例', r.cdje, prefix || r.no, ''
from demo_month, (
    select '37001' as fwzh, 'FZ0001' as fzdh, '100856' as dm, 180.00 as cdje, '3856' as no
    union all select '44001', 'FZ0002', '100856', 95.50, '3856'
    union all select '44001', 'FZ0002', '100931', null, '2931'
    union all select '32001', 'FZ0003', '100931', 66.00, '2931'
) r join bjzzc z on z.bjzzcdm = r.dm;

insert into jsd_qtfy (lb, fwzh, fwzjc, jsbh, tzwjmc, tzyy, tzje)
select '配套厂', q.dm, z.bjzzcjc, prefix || q.no, q.wj, q.yy, q.je
from demo_month, (
    select '100856' as dm, '3856' as no, '售后〔2026〕18号' as wj, '三包期外服务补贴' as yy,
           260.00 as je
    union all select '100856', '4856', '售后〔2026〕21号', '市场质量整改费用', -120.00
    union all select '100931', '2931', '售后〔2026〕18号', '三包期外服务补贴', 80.00
) q join bjzzc z on z.bjzzcdm = q.dm;

insert into sbd (fwzh, sqdh, bjzzcdm, jsbh2, xh, dph, shbz, sm, shrmc, shrq, fdjh, bsxh, scrq,
                 lzrq, byrq, srrq, xslc, bycs, byje)
select b.fwzh, ym || b.seq, b.dm, prefix || b.no, b.xh, b.dph, '√', '审核通过', '韩冰', first,
       'E4G15B' || b.seq, 'MT5' || b.seq, '20250310', '20250418', previous, previous, b.lc,
       b.bycs, b.je
from demo_month, (
    select '37002' as fwzh, 'B001' as seq, '100856' as dm, '3856' as no, 'TY6450A' as xh,
           'LTVB2K6A3R0102311' as dph, 5000 as lc, 2 as bycs, 180.00 as je
    union all select '42001', 'B002', '100856', '3856', 'TY7152', 'LTVA1D3C5P0203312',
           15000, 4, 320.00
    union all select '32002', 'B003', '100856', '4856', 'TY6470B', 'LTVC3F1E1S0105313', 0, 1,
           60.00
    union all select '44002', 'B101', '100931', '2931', 'TY1041K', 'LTVK5G2B9N0104314',
           10000, 3, 260.00
) b;

-- What each settlement sums up: its claims, and beside them the adjustments, transport
-- compensation and other fees as the adjusted amount.
update bjcjs set
    spds = (select count(*) from gzd where jsbh2 = bjcjs.jsbh),
    gsf = round((select total(gsfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2),
    clf = round((select total(clfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2),
    glf = round((select total(glfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2),
    flf = round((select total(flfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2),
    fwf = round((select total(fwfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2),
    yf = round((select total(yfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2),
    qtje = round((select total(tzje) from jsd_qtfy where jsbh = bjcjs.jsbh), 2),
    wpje = round((select total(tzje) from fytz_ptc where jsbh = bjcjs.jsbh)
        + (select total(cdje) from fzgdzrhf where jsbh = bjcjs.jsbh)
        + (select total(tzje) from jsd_qtfy where jsbh = bjcjs.jsbh), 2)
where jsbh in (select distinct jsbh from demo_claims);
update bjcjs set spje = round((select total(spjebjc) from gzd where jsbh2 = bjcjs.jsbh), 2)
where jsbh in (select distinct jsbh from demo_claims);

drop table demo_claims;
drop table demo_month;
