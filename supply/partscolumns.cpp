#include "supply/partscolumns.h"

namespace partsgrid {

QVector<GridColumn> materialColumns()
{
    return readOnlyColumns({
        { "clh", "材料号" },
        { "clmc", "材料名称" },
        { "wlh", "生产物料号" },
    });
}

QVector<GridColumn> packagingColumns()
{
    return readOnlyColumns({
        { "clh", "配件编号" },
        { "clmc", "配件名称" },
        { "abc", "ABC分类" },
        { "jz", "配件净重" },
        { "ckzl08", "去年出库量" },
        { "bzxlx", "包装箱编号" },
        { "length", "包装箱长" },
        { "width", "包装箱宽" },
        { "height", "包装箱高" },
        { "bzsl", "包装数量" },
        { "bzsl_zxk", "中心库包装量" },
        { "jz_bzx", "包装箱净重" },
        { "bzxmz_db", " 打包后包装箱毛重" },
        { "bzxlx_large", "装入大包装箱编码" },
        { "unitbox", "单元盒" },
        { "qpd", "气泡袋" },
        { "bzxlx_sl", "塑料袋编号" },
        { "zcgblx", "支撑隔板类型" },
        { "bzjsyq", "包装技术要求" },
        { "dpfhcs", "单品防护措施" },
        { "tcclgg", "填充材料规格" },
        { "tplx", "集成托盘分类" },
        { "tcwjsyq", "填充物技术要求" },
        { "guideCode", "指导书编号" },
        { "pic", " 图片" },
        { "length_2", "配件长" },
        { "width_2", "配件宽" },
        { "height_2", "配件高" },
        { "mz_bzx", "包装箱毛重" },
        { "price_bzx", "包装箱价格" },
        { "price_fl", "包装辅料价格" },
        { "price_cb", "包装成本价格" },
        { "gwcy", "国内外包装差异点" },
        { "czy", "系统维护人" },
        { "rq", "最近维护日期" },
        { "memo1", "备注" },
        { "kcl", "在库量", false },
    });
}

QVector<GridColumn> purchaserColumns()
{
    QVector<GridColumn> columns = readOnlyColumns({
        { "clh", "备件编号" },
        { "sch", "生产物料号" },
        { "clmc", "备件名称" },
        { "ABC", "ABC" },
        { "kcl", "库存量" },
        { "zxkj", "中心价" },
        { "cx", "车系" },
        { "zt", "状态" },
        { "bjzzcdm", "供方代码" },
        { "bjzzcjc", "供应商简称" },
        { "cgy", "采购员" },
        { "fhts", "供货周期" },
        { "kcsx", "最大库存" },
        { "kcxx", "安全库存" },
        { "szsf", "所在省份" },
        { "szcs", "所在城市" },
        { "kclzxk", "各中心库总量" },
        { "kclgn", "国内总量" },
        { "kclsp1", "审批库存1" },
        { "kclsp2", "审批库存2" },
        { "jyl", "积压备量" },
        { "kclgm1", "国贸建议量1" },
        { "kclgm2", "国贸建议量2" },
        { "blyf", "允许备量月份" },
        { "llkcl1", "理论库存1" },
        { "llkcl2", "理论库存2" },
        { "kcje", "中心价占库金额" },
        { "zbwls", "周边物流商" },
        { "bdjl", "到西陵距离" },
        { "zjckc", "主机厂存量" },
        { "zcjycx", "在产借用车型" },
        { "xlb", "修理包" },
        { "gfcl", "供方存量" },
        { "gfsczq", "供方生产周期" },
        { "ejgfzq", "二级供方周期" },
        { "clbhl", "材料备货量" },
        { "sbmj", "设备模具" },
        { "mzsx", "满足时限" },
        { "memozjc", "备用主机厂" },
        { "memobjc", "备用供方" },
        { "memojs", "备用技术" },
        { "memogm", "备用国贸" },
        { "ccjl", "差错记录" },
        { "sbyf", "三包月份" },
        { "gfzbb", "供方质保比" },
    });
    for (int year = 2006; year <= 2020; ++year) {
        GridColumn column;
        column.field = QStringLiteral("kcl%1").arg(year);
        column.title = QStringLiteral("%1年量").arg(year);
        column.readOnly = true;
        columns.append(column);
    }
    columns += readOnlyColumns({ { "czymc", "维护人" }, { "sj", "维护时间" } });
    return columns;
}

QVector<GridColumn> stockColumns()
{
    return readOnlyColumns({
        { "zxkh", "中心库号" },
        { "ABC", "ABC分类" },
        { "clh", "配件编号" },
        { "wlh", "物料号" },
        { "clmc", "配件名称" },
        { "cgy", "采购员" },
        { "bjzzcdm", "供应商代码" },
        { "bjzzcjc", "供应商简称" },
        { "kyl", "可用量" },
        { "kcl", "库存量" },
        { "kcxx", "安全库存" },
        { "kcsx", "最大库存" },
        { "cgs", "采购数" },
        { "djl", "待检数" },
        { "ydl", "已订量" },
        { "cls", "未审量" },
        { "wsl", "拆分未受理" },
        { "yll", "预留数" },
        { "fcl", "封存数" },
        { "pdyy", "盘点盈余" },
        { "shs", "送货数" },
        { "dcl", "待采量" },
        { "zt", "状态" },
        { "sslb", "所属类别" },
        { "ghzq", "供货周期" },
        { "ckh", "库区" },
        { "wzm", "位置码" },
        { "zydj", "重要等级" },
        { "dw", "单位" },
        { "cx", "车系" },
        { "sycx", "适用车型" },
        { "yjdhrq", "预计到货日期" },
        { "cgdj", "采购等级" },
        { "cgybz", "采购员备注" },
        { "memo", "备注" },
    });
}

} // namespace partsgrid
