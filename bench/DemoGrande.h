// The large demo database a benchmark runs on, in a temporary folder: a copy of the file that
// ORLEX_DEMO_DB names, else one generated (about a minute); with the name of its manager, the
// first user made.
#pragma once

#include "suite/demo/DemoData.h"
#include "suite/schema/SuiteSchema.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace orlex::bench {

struct TDemoGrande {
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Gerente;
};

inline TDemoGrande AbreDemoGrande(const QTemporaryDir &dir)
{
    const QString arquivo = dir.filePath(QStringLiteral("demo.db"));
    TDemoGrande demo;
    if (const char *pronto = std::getenv("ORLEX_DEMO_DB")) {
        QFile::copy(QString::fromLocal8Bit(pronto), arquivo);
        demo.Conexao = orlex::suite::OpenSuiteDatabase(arquivo);
        auto q = demo.Conexao->Prepare(QStringLiteral(
            "SELECT USERNAME FROM ORLEX_RH.FUNCIONARIO ORDER BY CODIGO_FUNCIONARIO"));
        q->Reset();
        if (q->Step())
            demo.Gerente = q->ValueText(0);
        q->Reset();
    } else {
        demo.Conexao = orlex::suite::OpenSuiteDatabase(arquivo);
        orlex::suite::DemoOptions options;
        options.Size = orlex::suite::DemoSize::Large;
        options.RolePassword = QStringLiteral("bench");
        demo.Gerente = orlex::suite::FillDemoDatabase(*demo.Conexao, options).Users.front().Name;
    }
    return demo;
}

} // namespace orlex::bench
