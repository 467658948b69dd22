#pragma once

#include "tests/quality/assistanceappealfixture.h"

// Five repair cases: four under the signed-in supplier's departments (two of them in
// September 2026 under 售后部, one under 技术部, one of August) and one of another supplier,
// each with eight stored pictures "\xff\xd8picture-0" ... "-7".
class RepairCaseServerTest : public AssistanceAppealTest
{
protected:
    void SetUp() override
    {
        AssistanceAppealTest::SetUp();
        signInState().SupplierName = u("华锐制动");
        const char *const cases[][6] = {
            { "A010301", "华锐制动售后部", "100856", "1", "20260902", "前制动异响" },
            { "A010302", "华锐制动售后部", "100856", "0", "20260910", "ABS故障灯常亮" },
            { "A010303", "华锐制动技术部", "100856", "1", "20260915", "制动跑偏" },
            { "A010304", "恒达电器售后部", "100931", "1", "20260916", "发电机不发电" },
            { "A010305", "华锐制动售后部", "100856", "1", "20260801", "制动异响复发" },
        };
        for (const auto &row : cases) {
            QVariantList binds;
            for (const char *value : row)
                binds.append(u(value));
            for (int n = 0; n < 8; ++n)
                binds.append(QByteArray("\xff\xd8picture-") + QByteArray::number(n));
            m_server.execute(u("insert into gzal (bh, bmmc, fwzh, zt, rq, gzmc, pic, pic1, pic2, "
                               "pic3, pic4, pic5, pic6, pic7) values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                binds);
        }
    }
};
