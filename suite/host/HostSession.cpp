/*
 * Holds what the host needs around its session: the list of programs it can open, company queries,
 * the session parameters and the loading of the module's library. The queries and parameter writes
 * run on the session handle passed in. TModuleLibrary keeps the library handle and its two
 * required entry points together, and its calls go in the order Load, Attach, Finish, Unload.
 */
#include "suite/host/HostSession.h"

#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace orlex::host {

// Built once, on the first call, and never changed, so pointers to its entries stay valid while
// the program runs.
const std::vector<THostProgram> &HostPrograms()
{
    static const std::vector<THostProgram> programs = {
        // The business-partner register.
        {"&Cadastros", "&Entidades", "TF_Entidade2", TProgramKind::Form},
        {"&Cadastros", "&CEP", "TF_CepCadastro", TProgramKind::Form},
        {"&Cadastros", "&Unidades de Medida", "TF_Unidade_Medida", TProgramKind::Form},
        // The bank register, with its bar-code layouts (tab "Tipos de Códigos de Barra").
        {"&Cadastros", "&Bancos", "TF_Banco", TProgramKind::Form},
        {"&Cadastros", "&Solicitação de Limite de Crédito", "TF_Solicita_Alteracao_Limite_Credito",
         TProgramKind::Form},
        // Receivable titles.
        {"Contas a &Receber", "&Títulos a Receber", "TF_Titulo_Receber_Novo", TProgramKind::Form},
        {"Contas a &Receber", "&Liquidação de Títulos", "TF_Recebimento_Titulo", TProgramKind::Form},
        {"Contas a &Receber", "&Cadastro de Instruções", "TF_Instrucao_Titulo", TProgramKind::Form},
        // Payable titles.
        {"Contas a &Pagar", "&Títulos a Pagar", "TF_Titulo_Pagar", TProgramKind::Form},
        // Collection follow-up, received cheques and check custody.
        {"C&obrança", "&Acompanhamento Operacional da Cobrança",
         "TF_Consulta_Acompanhamento_Operacional", TProgramKind::ScreenExport,
         "Ex_F_Consulta_Acompanhamento_Operacional"},
        {"C&obrança", "&Cheques Recebidos", "TF_Cheque", TProgramKind::Form},
        {"C&obrança", "&Histórico Cliente", "TF_Historico_Cliente", TProgramKind::Form},
        {"C&obrança", "&Enviar Arquivo Cheques em Custódia", "TF_RemessaCustodiaCheque",
         TProgramKind::Custody, "ex_remessa_custodia_cheque_bradesco"},
        {"C&obrança", "Arquivo de &Retorno de Custódia de Cheque", "TF_RetornoCustodiaCheque",
         TProgramKind::Custody, "ex_retorno_custodia_cheque_bradesco"},
    };
    return programs;
}

const THostProgram *FindHostProgram(const QString &nameOrExport)
{
    // The program name matches in any case ("tf_banco" finds TF_Banco), but an export must match
    // exactly, as symbol names do. The test of p.Export keeps an empty name from matching an entry
    // that has no export.
    for (const THostProgram &p : HostPrograms())
        if (nameOrExport.compare(QLatin1String(p.Program), Qt::CaseInsensitive) == 0 ||
            (p.Export && nameOrExport == QLatin1String(p.Export)))
            return &p;
    return nullptr;
}

namespace {

// Runs a query whose only parameter is :EMPRESA and returns the first column of its first row. No
// row or a NULL gives an invalid QVariant, which the callers turn into 0 or an empty text.
QVariant CompanyValue(const TSessionHandle &session, const QString &sql, int company)
{
    auto query = session->Prepare(sql);
    query->Reset();
    query->Bind(QStringLiteral("EMPRESA"), company);
    QVariant value;
    if (query->Step() && !query->IsNull(0))
        value = query->Value(0);
    query->Reset();
    return value;
}

} // namespace

// Gives the lowest company code the session's user may use: with 3 and 7 permitted, 3.
int FirstCompany(const TSessionHandle &session)
{
    auto query = session->Prepare(
        QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM ORLEX_FIS.EMPRESA"
                       " WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"));
    query->Reset();
    int company = 0;
    // MIN over no rows still returns one row, holding NULL, so the NULL test is what yields 0 for
    // "no company permitted".
    if (query->Step() && !query->IsNull(0))
        company = int(query->ValueInt64(0));
    query->Reset();
    return company;
}

// Tells only whether the company is registered; permission is a separate question, answered by
// CompanyAllowed.
bool CompanyExists(const TSessionHandle &session, int company)
{
    return CompanyValue(session,
                        QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA"
                                       " WHERE CODIGO_EMPRESA = :EMPRESA"),
                        company)
               .toInt() > 0;
}

// Only the answer 1 permits; a NULL answer becomes 0 and refuses.
bool CompanyAllowed(const TSessionHandle &session, int company)
{
    return CompanyValue(session,
                        QStringLiteral("SELECT ORLEX.PERMISSAO_EMPRESA(:EMPRESA) FROM DUAL"),
                        company)
               .toInt() == 1;
}

// NOME_FANTASIA is preferred, with RAZAO_SOCIAL used when it is NULL. An unknown company gives an
// empty text.
QString CompanyName(const TSessionHandle &session, int company)
{
    return CompanyValue(session,
                        QStringLiteral("SELECT NVL(NOME_FANTASIA, RAZAO_SOCIAL)"
                                       "  FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                        company)
        .toString();
}

// The user is read from the session at this moment, so a list built before a logon keeps the
// earlier user. The order of the entries matters, because WriteSessionParameters numbers them by
// it.
TSessionParameters DefaultSessionParameters(const TSessionHandle &session, int language,
                                            int company)
{
    return {
        {QStringLiteral("LANGUAGE"), QString::number(language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(company)},
        {QStringLiteral("PATH"), session->Path()},
        {QStringLiteral("USER NAME"), session->Context().User},
    };
}

// Each parameter becomes one row: LANGUAGE, first in the default list, is stored as
// "*BDE*LANGUAGE" with N_VALUE 1, and DEFAULT COMPANY follows with 2. The function only inserts
// and does not remove rows written earlier.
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
    // Any earlier library is dropped first, so a failed load leaves none loaded.
    Unload();
    // The absolute path makes dlopen open this very file instead of searching the library folders.
    // RTLD_NOW makes an unresolved symbol fail here and not in a later call, and RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded afterwards.
    void *handle = dlopen(QFileInfo(fileName).absoluteFilePath().toLocal8Bit().constData(),
                          RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    auto dbSync = reinterpret_cast<TDBSyncProc>(dlsym(handle, "DBSync"));
    auto libExit = reinterpret_cast<TLibExitProc>(dlsym(handle, "LibExit"));
    if (!dbSync || !libExit) {
        error = QStringLiteral("%1 não exporta DBSync e LibExit").arg(fileName);
        // The members are not set yet, so Unload would not close this handle.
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

// Null means either that no library is loaded or that the symbol is missing. A pointer obtained
// here must not be used after Unload.
void *TModuleLibrary::Resolve(const char *name) const
{
    return FHandle ? dlsym(FHandle, name) : nullptr;
}

void TModuleLibrary::Attach(TSessionHandle &session)
{
    if (!FDBSync)
        throw Exception(QStringLiteral("A biblioteca do módulo financeiro não foi carregada."));
    // The library receives the address of the caller's own handle variable, not a copy of the
    // handle.
    FDBSync(nullptr, &session, nullptr);
}

void TModuleLibrary::Finish()
{
    if (!FLibExit || FFinished)
        return;
    // Marked before the call, so LibExit runs at most once per load even if Finish is entered
    // again meanwhile. Only a successful Load clears the mark.
    FFinished = true;
    FLibExit();
}

// Does not call LibExit, so Finish has to come first; afterwards it finds no entry point and does
// nothing.
void TModuleLibrary::Unload()
{
    if (!FHandle)
        return;
    dlclose(FHandle);
    FHandle = nullptr;
    // These pointers lead into the closed library; once they are null, Attach throws instead of
    // jumping into code that may be gone.
    FDBSync = nullptr;
    FLibExit = nullptr;
}

} // namespace orlex::host
