#include "suite/routines/SaldosCache.h"

#include "suite/routines/RoutineSupport.h"

#include <QMetaType>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orlex::suite {
struct SaldosCacheAccess {
    static std::shared_ptr<SaldosCache> Create(orlex::engine::Connection &connection)
    {
        return std::shared_ptr<SaldosCache>(new SaldosCache(connection));
    }
};
} // namespace orlex::suite

Q_DECLARE_METATYPE(std::shared_ptr<orlex::suite::SaldosCache>)

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::Statement;

namespace {

const QString ChaveEstado = QStringLiteral("ORLEX_FIN.$SALDOS_CACHE");
constexpr int FalhasAntesDeCarregarTudo = 32;

double Real(Statement &q, int column)
{
    return q.IsNull(column) ? 0 : q.ValueDouble(column);
}

template <typename Fatos> double SomaBruto(const Fatos &f, TDateTime ate)
{
    if (f.Linhas.empty())
        return 0;
    double total = 0;
    for (const LinhaBaixa &l : f.Linhas)
        if (l.Data <= ate)
            total += l.Bruto;
    return RoundMoney(total);
}

template <typename Fatos> double SomaLiquido(const Fatos &f, TDateTime ate)
{
    if (f.Linhas.empty())
        return 0;
    double total = 0;
    for (const LinhaBaixa &l : f.Linhas)
        if (l.Data <= ate)
            total += l.Liquido;
    return RoundMoney(total);
}

const QString SqlTitulo = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.DATA_BAIXA, T.DATA_VENCIMENTO, T.MORA_DIARIA,"
    "       T.MULTA, NVL(T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA), T.CODIGO_INDICE"
    "  FROM ORLEX_FIN.TITULO_RECEBER T");
const QString SqlLinhasTitulo =
    QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_FATURA %1"
                   " UNION ALL "
                   "SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_TITULO %1"
                   " UNION ALL "
                   "SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE %1");
const QString SqlCheque = QStringLiteral(
    "SELECT C.SEQUENCIAL_CHEQUE_PRE, C.VALOR, C.DATA_BAIXA, C.VENCIMENTO,"
    "       (SELECT NVL(P.PERCENTUAL_MORA_CHEQUE, 0) FROM ORLEX_FIN.PARAMETROS P"
    "         WHERE P.CODIGO_EMPRESA = NVL(C.CODIGO_EMPRESA_LOCAL, C.CODIGO_EMPRESA))"
    "  FROM ORLEX_FIN.CHEQUE_PRE C");
const QString SqlLinhasCheque =
    QStringLiteral("SELECT SEQUENCIAL_CHEQUE_PRE, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA %1");

FatosTitulo LeTitulo(Statement &q)
{
    FatosTitulo t;
    t.Valor = Real(q, 1);
    t.Settled = !q.IsNull(2);
    t.HasVencimento = !q.IsNull(3);
    t.Vencimento = Real(q, 3);
    t.MoraDiaria = Real(q, 4);
    t.Multa = Real(q, 5);
    t.EmpresaLocal = Real(q, 6);
    t.Indice = Real(q, 7);
    return t;
}

FatosCheque LeCheque(Statement &q)
{
    FatosCheque c;
    c.Valor = Real(q, 1);
    c.Settled = !q.IsNull(2);
    c.Vencimento = Real(q, 3);
    c.MoraDiaria = Real(q, 4);
    return c;
}

LinhaBaixa LeLinha(Statement &q)
{
    LinhaBaixa l;
    l.Data = Real(q, 1);
    l.Bruto = Real(q, 2);
    l.Liquido = Real(q, 3);
    return l;
}

// Reads one row of the kind and its lines; false when there is none.
template <typename Fatos, typename Leitor>
bool LeUm(Connection &connection, const QString &sql, const QString &linhas, const QString &chave,
          double key, Leitor le, Fatos &fatos)
{
    std::shared_ptr<Statement> q =
        connection.Prepare(sql + QStringLiteral(" WHERE ") + chave + QStringLiteral(" = :CHAVE"));
    q->Reset();
    q->Bind(QStringLiteral("CHAVE"), key);
    const bool found = q->Step();
    if (found)
        fatos = le(*q);
    q->Reset();
    if (!found)
        return false;
    std::shared_ptr<Statement> l = connection.Prepare(linhas.arg(
        QStringLiteral("WHERE ") + chave.section(u'.', -1) + QStringLiteral(" = :CHAVE")));
    l->Reset();
    l->Bind(QStringLiteral("CHAVE"), key);
    while (l->Step())
        fatos.Linhas.push_back(LeLinha(*l));
    l->Reset();
    return true;
}

} // namespace

double FatosTitulo::Bruto(TDateTime ate) const
{
    return SomaBruto(*this, ate);
}

double FatosTitulo::Liquido(TDateTime ate) const
{
    return SomaLiquido(*this, ate);
}

double FatosCheque::Bruto(TDateTime ate) const
{
    return SomaBruto(*this, ate);
}

double FatosCheque::Liquido(TDateTime ate) const
{
    return SomaLiquido(*this, ate);
}

SaldosCache &SaldosCache::Of(Connection &connection)
{
    // The cache of the connection asked last, so that a list that asks for balances row
    // after row does not look it up by name each time; the weak reference lapses with it
    // (with its connection, or when the session's package state is dropped).
    struct Ultimo {
        const Connection *Conexao = nullptr;
        std::weak_ptr<SaldosCache> Cache;
        SaldosCache *Guardado = nullptr;
    };
    thread_local Ultimo ultimo;
    if (&connection == ultimo.Conexao && !ultimo.Cache.expired())
        return *ultimo.Guardado;
    QHash<QString, QVariant> &state = connection.Context().PackageState;
    auto it = state.find(ChaveEstado);
    if (it == state.end())
        it = state.insert(ChaveEstado, QVariant::fromValue(SaldosCacheAccess::Create(connection)));
    std::shared_ptr<SaldosCache> cache = it->value<std::shared_ptr<SaldosCache>>();
    ultimo.Conexao = &connection;
    ultimo.Cache = cache;
    ultimo.Guardado = cache.get();
    return *cache;
}

bool SaldosCache::Usavel()
{
    sqlite3 *db = FConnection.Handle();
    if (!db)
        return false;
    // Within the run of a statement that was seen usable, only this connection's own writes
    // can change what it reads.
    const uint64_t run = FConnection.StatementRuns();
    const int64_t escritas = sqlite3_total_changes64(db);
    if (run != 0 && run == FRunVisto && escritas == FCarimbo.Changes)
        return true;
    FRunVisto = 0;
    // Only inside a statement that reads: then the data version is current, and nothing the
    // connection writes can still be undone.
    if (sqlite3_txn_state(db, nullptr) != SQLITE_TXN_READ)
        return false;
    Carimbo agora;
    agora.Changes = escritas;
    if (sqlite3_file_control(db, nullptr, SQLITE_FCNTL_DATA_VERSION, &agora.DataVersion) !=
        SQLITE_OK)
        agora.DataVersion = 0;
    if (agora == FCarimbo) {
        FRunVisto = run;
        return true;
    }
    if (!FVigia)
        FVigia = std::make_unique<orlex::engine::RowChangeWatch>(
            FConnection,
            QVector<orlex::engine::RowChangeWatch::Table>{
                {QStringLiteral("ORLEX_FIN.TITULO_RECEBER"),
                 QStringLiteral("SEQUENCIAL_TITULO_RECEBER")},
                {QStringLiteral("ORLEX_FIN.RECEBIMENTO_FATURA"),
                 QStringLiteral("SEQUENCIAL_TITULO_RECEBER")},
                {QStringLiteral("ORLEX_FIN.RECEBIMENTO_TITULO"),
                 QStringLiteral("SEQUENCIAL_TITULO_RECEBER")},
                {QStringLiteral("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"),
                 QStringLiteral("SEQUENCIAL_TITULO_RECEBER")},
                {QStringLiteral("ORLEX_FIN.CHEQUE_PRE"), QStringLiteral("SEQUENCIAL_CHEQUE_PRE")},
                {QStringLiteral("ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA"),
                 QStringLiteral("SEQUENCIAL_CHEQUE_PRE")},
                {QStringLiteral("ORLEX_FIN.PARAMETROS"), QStringLiteral("CODIGO_EMPRESA")},
                {QStringLiteral("ORLEX_FIN.FERIADO"), QStringLiteral("CODIGO_EMPRESA")},
                {QStringLiteral("ORLEX.CONFIG_ORLEX"), QString()},
            });
    const orlex::engine::RowChangeWatch::Changes changes = FVigia->Take();
    int64_t outras = -1;
    sqlite3_stmt *versao = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &versao, nullptr) == SQLITE_OK &&
        sqlite3_step(versao) == SQLITE_ROW)
        outras = sqlite3_column_int64(versao, 0);
    sqlite3_finalize(versao);
    const bool deOutras = outras < 0 || outras != FVersaoOutras;
    FVersaoOutras = outras;
    if (FCarimbo.Changes < 0 || deOutras || !changes.Complete)
        Esquece();
    else
        Atualiza(changes);
    FCarimbo = agora;
    FRunVisto = run;
    return true;
}

void SaldosCache::Esquece()
{
    FTitulos.clear();
    FTitulosDensos.clear();
    FPresentes.clear();
    FCheques.clear();
    FAusentesTitulos.clear();
    FAusentesCheques.clear();
    FFeriados.clear();
    FTitulosCarregados = FChequesCarregados = FCalendarioCarregado = false;
    FConfiguracaoLida = false;
    FFalhasTitulos = FFalhasCheques = 0;
}

void SaldosCache::Atualiza(const orlex::engine::RowChangeWatch::Changes &changes)
{
    // by the watch's positions: titles and their three kinds of lines, cheques and their
    // lines, the parameters (the cheques' interest), holidays, the configuration
    for (int table = 0; table <= 3; ++table)
        for (const int64_t k : changes.Keys[table]) {
            const int64_t i = k - FPrimeiraChave;
            if (i >= 0 && i < int64_t(FPresentes.size()) && FPresentes[size_t(i)]) {
                FPresentes[size_t(i)] = 0;
                FTitulosDensos[size_t(i)] = FatosTitulo();
            }
            FTitulos.erase(k);
            FAusentesTitulos.erase(k);
        }
    if (changes.Touched[6]) {
        FCheques.clear();
        FAusentesCheques.clear();
        FChequesCarregados = false;
        FFalhasCheques = 0;
    } else {
        for (int table = 4; table <= 5; ++table)
            for (const int64_t k : changes.Keys[table]) {
                FCheques.erase(k);
                FAusentesCheques.erase(k);
            }
    }
    if (changes.Touched[7]) {
        FFeriados.clear();
        FCalendarioCarregado = false;
    }
    if (changes.Touched[8])
        FConfiguracaoLida = false;
}

void SaldosCache::CarregaTitulos()
{
    std::vector<std::pair<int64_t, FatosTitulo>> lidos;
    lidos.reserve(4096);
    std::shared_ptr<Statement> q =
        FConnection.Prepare(SqlTitulo + QStringLiteral(" WHERE T.DATA_BAIXA IS NULL"));
    q->Reset();
    int64_t primeira = std::numeric_limits<int64_t>::max(), ultima = -1;
    while (q->Step()) {
        const int64_t k = q->ValueInt64(0);
        primeira = std::min(primeira, k);
        ultima = std::max(ultima, k);
        lidos.emplace_back(k, LeTitulo(*q));
    }
    q->Reset();
    ++FCargasDeTitulos;
    const int64_t quantos = int64_t(lidos.size());
    if (quantos > 0 && ultima - primeira + 1 <= 4 * quantos + 1024) {
        FPrimeiraChave = primeira;
        FTitulosDensos.assign(size_t(ultima - primeira + 1), FatosTitulo());
        FPresentes.assign(FTitulosDensos.size(), 0);
        for (auto &[k, fatos] : lidos) {
            FTitulos.erase(k);
            FTitulosDensos[size_t(k - primeira)] = std::move(fatos);
            FPresentes[size_t(k - primeira)] = 1;
        }
    } else {
        for (auto &[k, fatos] : lidos)
            FTitulos.insert_or_assign(k, std::move(fatos));
    }
    std::shared_ptr<Statement> l = FConnection.Prepare(SqlLinhasTitulo.arg(QString()));
    l->Reset();
    while (l->Step()) {
        if (FatosTitulo *t = Guardado(l->ValueInt64(0)))
            t->Linhas.push_back(LeLinha(*l));
    }
    l->Reset();
    FTitulosCarregados = true;
}

FatosTitulo *SaldosCache::Guardado(int64_t k)
{
    const int64_t i = k - FPrimeiraChave;
    if (i >= 0 && i < int64_t(FPresentes.size()) && FPresentes[size_t(i)])
        return &FTitulosDensos[size_t(i)];
    auto it = FTitulos.find(k);
    return it == FTitulos.end() ? nullptr : &it->second;
}

void SaldosCache::CarregaCheques()
{
    std::shared_ptr<Statement> q =
        FConnection.Prepare(SqlCheque + QStringLiteral(" WHERE C.DATA_BAIXA IS NULL"));
    q->Reset();
    while (q->Step())
        FCheques.insert_or_assign(q->ValueInt64(0), LeCheque(*q));
    q->Reset();
    std::shared_ptr<Statement> l = FConnection.Prepare(SqlLinhasCheque.arg(QString()));
    l->Reset();
    while (l->Step()) {
        auto it = FCheques.find(l->ValueInt64(0));
        if (it != FCheques.end())
            it->second.Linhas.push_back(LeLinha(*l));
    }
    l->Reset();
    FChequesCarregados = true;
}

const FatosTitulo *SaldosCache::Titulo(double key, bool usavel)
{
    const QString chave = QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER");
    if (!usavel) {
        FTituloLido = FatosTitulo();
        return LeUm(FConnection, SqlTitulo, SqlLinhasTitulo, chave, key, LeTitulo, FTituloLido)
                   ? &FTituloLido
                   : nullptr;
    }
    const int64_t k = int64_t(key);
    FatosTitulo *t = Guardado(k);
    if (!t && !FAusentesTitulos.count(k)) {
        if (!FTitulosCarregados && ++FFalhasTitulos > FalhasAntesDeCarregarTudo)
            CarregaTitulos();
        t = Guardado(k);
        if (!t) {
            FatosTitulo read;
            if (LeUm(FConnection, SqlTitulo, SqlLinhasTitulo, chave, key, LeTitulo, read))
                t = &FTitulos.emplace(k, std::move(read)).first->second;
            else
                FAusentesTitulos.insert(k);
        }
    }
    return t;
}

const FatosCheque *SaldosCache::Cheque(double key, bool usavel)
{
    const QString chave = QStringLiteral("C.SEQUENCIAL_CHEQUE_PRE");
    if (!usavel) {
        FChequeLido = FatosCheque();
        return LeUm(FConnection, SqlCheque, SqlLinhasCheque, chave, key, LeCheque, FChequeLido)
                   ? &FChequeLido
                   : nullptr;
    }
    const int64_t k = int64_t(key);
    auto it = FCheques.find(k);
    if (it == FCheques.end() && !FAusentesCheques.count(k)) {
        if (!FChequesCarregados && ++FFalhasCheques > FalhasAntesDeCarregarTudo)
            CarregaCheques();
        it = FCheques.find(k);
        if (it == FCheques.end()) {
            FatosCheque read;
            if (LeUm(FConnection, SqlCheque, SqlLinhasCheque, chave, key, LeCheque, read))
                it = FCheques.emplace(k, std::move(read)).first;
            else
                FAusentesCheques.insert(k);
        }
    }
    return it == FCheques.end() ? nullptr : &it->second;
}

const ConfiguracaoSaldos &SaldosCache::Configuracao(bool usavel)
{
    if (usavel && FConfiguracaoLida)
        return FConfiguracao;
    std::shared_ptr<Statement> q = FConnection.Prepare(QStringLiteral(
        "SELECT CALCULO_MORA, CALCULO_MULTA, MOEDA_NACIONAL FROM ORLEX.CONFIG_ORLEX"));
    q->Reset();
    FConfiguracao = ConfiguracaoSaldos();
    if (q->Step()) {
        FConfiguracao.MoraPercentual = q->ValueText(0).trimmed().toUpper() == u"METODO_C";
        FConfiguracao.MultaValor = q->ValueText(1).trimmed().toUpper() == u"METODO_C";
        FConfiguracao.MoedaNacional = Real(*q, 2);
    }
    q->Reset();
    FConfiguracaoLida = usavel;
    return FConfiguracao;
}

void SaldosCache::CarregaCalendario()
{
    std::shared_ptr<Statement> q =
        FConnection.Prepare(QStringLiteral("SELECT CODIGO_EMPRESA, DATA FROM ORLEX_FIN.FERIADO"));
    q->Reset();
    while (q->Step())
        FFeriados.insert(q->ValueInt64(0) * 1000000 + int64_t(std::floor(Real(*q, 1))));
    q->Reset();
    FCalendarioCarregado = true;
}

bool SaldosCache::Feriado(double company, TDateTime day, bool usavel)
{
    const int64_t dia = int64_t(std::floor(day));
    if (!usavel)
        return SelectValue(
                   FConnection,
                   QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.FERIADO"
                                  " WHERE CODIGO_EMPRESA IN (0, :EMPRESA) AND DATA = :DIA"),
                   {{QStringLiteral("EMPRESA"), company}, {QStringLiteral("DIA"), double(dia)}})
                   .toInt() > 0;
    if (!FCalendarioCarregado)
        CarregaCalendario();
    return FFeriados.count(dia) > 0 || FFeriados.count(int64_t(company) * 1000000 + dia) > 0;
}

} // namespace orlex::suite
