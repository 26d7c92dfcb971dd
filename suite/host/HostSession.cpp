#include "suite/host/HostSession.h"

#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace orlex::host {

const std::vector<TModuleExport> &ModuleExports()
{
    static const std::vector<TModuleExport> exports = {
        {"Ex_F_Consulta_Acompanhamento_Operacional",
         QStringLiteral("&Acompanhamento operacional da cobrança"), TModuleExport::TKind::Screen},
        {"ex_remessa_custodia_cheque_bradesco",
         QStringLiteral("&Enviar Arquivo Cheques em Custódia"), TModuleExport::TKind::Custody},
        {"ex_retorno_custodia_cheque_bradesco",
         QStringLiteral("Arquivo de &Retorno de Custódia de Cheque"),
         TModuleExport::TKind::Custody},
    };
    return exports;
}

double FirstCompany(const TSessionHandle &session)
{
    auto query =
        session->Prepare(QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM ORLEX_FIS.EMPRESA"));
    query->Reset();
    double company = 1;
    if (query->Step() && !query->IsNull(0))
        company = query->ValueDouble(0);
    query->Reset();
    return company;
}

TSessionParameters DefaultSessionParameters(const TSessionHandle &session, int language,
                                            double company)
{
    return {
        {QStringLiteral("LANGUAGE"), QString::number(language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(company, 'f', 0)},
        {QStringLiteral("PATH"), session->Path()},
        {QStringLiteral("USER NAME"), session->Context().User},
    };
}

void WriteSessionParameters(const TSessionHandle &session, const TSessionParameters &parameters)
{
    int order = 0;
    for (const auto &[name, value] : parameters)
        session->Execute(QStringLiteral("INSERT INTO ORLEX.ORLEX_SESSION (NAME, C_VALUE, N_VALUE)"
                                        " VALUES (:NAME, :C_VALUE, :N_VALUE)"),
                         {{QStringLiteral("NAME"), QStringLiteral("*BDE*") + name},
                          {QStringLiteral("C_VALUE"), value},
                          {QStringLiteral("N_VALUE"), ++order}});
}

TModuleLibrary::~TModuleLibrary()
{
    Unload();
}

bool TModuleLibrary::Load(const QString &fileName, QString &error)
{
    Unload();
    void *handle = dlopen(QFileInfo(fileName).absoluteFilePath().toLocal8Bit().constData(),
                          RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    auto dbSync = reinterpret_cast<TDBSyncProc>(dlsym(handle, "DBSync"));
    auto libExit = reinterpret_cast<TLibExitProc>(dlsym(handle, "LibExit"));
    if (!dbSync || !libExit) {
        error = QStringLiteral("%1 does not export DBSync and LibExit").arg(fileName);
        dlclose(handle);
        return false;
    }
    FHandle = handle;
    FFileName = fileName;
    FDBSync = dbSync;
    FLibExit = libExit;
    FFinished = false;
    return true;
}

void *TModuleLibrary::Resolve(const char *name) const
{
    return FHandle ? dlsym(FHandle, name) : nullptr;
}

void TModuleLibrary::Attach(TSessionHandle &session)
{
    if (!FDBSync)
        throw Exception(QStringLiteral("The library is not loaded"));
    FDBSync(nullptr, &session, nullptr);
}

void TModuleLibrary::Finish()
{
    if (!FLibExit || FFinished)
        return;
    FFinished = true;
    FLibExit();
}

void TModuleLibrary::Unload()
{
    if (!FHandle)
        return;
    dlclose(FHandle);
    FHandle = nullptr;
    FDBSync = nullptr;
    FLibExit = nullptr;
}

} // namespace orlex::host
