/*
 * Keeps a copy in memory of a connection's titles and cheques with their receipt lines, plus
 * holidays and configuration, so that balances asked row after row need few queries. Of finds the
 * connection's cache; Usavel compares change stamps and drops what has changed, and its answer
 * goes as usavel to the readers that take it. A missing row is first read alone, and after
 * repeated misses all open ones are loaded at once. Rates and cancelled sums are separate memos
 * that MemosDaExecucao ties to one statement run.
 */
#include "suite/routines/SaldosCache.h"

#include "platform/rtl/ScopeGuard.h"
#include "suite/routines/RoutineSupport.h"

#include <QMetaType>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace orlex::suite {
struct SaldosCacheAccess {
    static std::shared_ptr<SaldosCache> Create(orlex::engine::Connection &connection)
    {
        return std::shared_ptr<SaldosCache>(new SaldosCache(connection));
    }
};
} // namespace orlex::suite

// The macro specializes a Qt template and must stand at global scope; QVariant::fromValue in Of
// needs it to store the shared pointer.
Q_DECLARE_METATYPE(std::shared_ptr<orlex::suite::SaldosCache>)

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::Statement;

namespace {

const QString ChaveEstado = QStringLiteral("ORLEX_FIN.$SALDOS_CACHE");
// Misses 1 to 32 are read one at a time; the 33rd loads all open rows, as the counters are raised
// before they are compared.
constexpr int FalhasAntesDeCarregarTudo = 32;

// The columns of a row as the engine's accessors read them (a NULL or an empty text is no
// value, read as 0), straight from SQLite where the statement gives its row there.
struct Colunas {
    explicit Colunas(Statement &q) : Q(q)
    {
        const orlex::engine::SqliteRows *sqlite = orlex::engine::SqliteRowsOf(q);
        S = sqlite ? sqlite->RowStatement() : nullptr;
    }
    bool Nulo(int c) const
    {
        if (!S)
            return Q.IsNull(c);
        const int t = sqlite3_column_type(S, c);
        return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_column_bytes(S, c) == 0);
    }
    // sqlite3_column_double reads NULL and '' as 0 too
    double Real(int c) const
    {
        return S ? sqlite3_column_double(S, c) : Nulo(c) ? 0 : Q.ValueDouble(c);
    }
    int64_t Inteiro(int c) const { return S ? sqlite3_column_int64(S, c) : Q.ValueInt64(c); }

    Statement &Q;
    sqlite3_stmt *S = nullptr;
};

// The cut-off includes the time of day: a line at 10.5 is left out when ate is 10.0. Rounding once
// at the end removes the binary residue of the additions.
double SomaBruto(const LinhaBaixa *linhas, size_t quantas, TDateTime ate)
{
    if (quantas == 0)
        return 0;
    double total = 0;
    for (size_t i = 0; i < quantas; ++i)
        if (linhas[i].Data <= ate)
            total += linhas[i].Bruto;
    return RoundMoney(total);
}

double SomaLiquido(const LinhaBaixa *linhas, size_t quantas, TDateTime ate)
{
    if (quantas == 0)
        return 0;
    double total = 0;
    for (size_t i = 0; i < quantas; ++i)
        if (linhas[i].Data <= ate)
            total += linhas[i].Liquido;
    return RoundMoney(total);
}

// LeTitulo reads these columns by position, and LeTodosOsTitulos replaces the exact text
// "T.DATA_BAIXA," with a NULL column, so neither the order nor that spelling can change alone.
// ChaveTitulo relies on the alias T.
const QString SqlTitulo = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.DATA_BAIXA, T.DATA_VENCIMENTO, T.MORA_DIARIA,"
    "       T.MULTA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_INDICE, T.CODIGO_EMPRESA"
    "  FROM ORLEX_FIN.TITULO_RECEBER T");
// QString::arg puts the same text in every %1: a WHERE on the key for one title, or nothing for
// all titles. UNION ALL is needed because UNION would merge two receipts of equal date and
// amounts.
const QString SqlLinhasTitulo =
    QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_FATURA %1"
                   " UNION ALL "
                   "SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_TITULO %1"
                   " UNION ALL "
                   "SELECT SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE %1");
// The interest percentage comes from the parameters of the local company, or of the company when
// that is NULL; without such a row it is NULL and reads as 0.
const QString SqlCheque = QStringLiteral(
    "SELECT C.SEQUENCIAL_CHEQUE_PRE, C.VALOR, C.DATA_BAIXA, C.VENCIMENTO,"
    "       (SELECT NVL(P.PERCENTUAL_MORA_CHEQUE, 0) FROM ORLEX_FIN.PARAMETROS P"
    "         WHERE P.CODIGO_EMPRESA = NVL(C.CODIGO_EMPRESA_LOCAL, C.CODIGO_EMPRESA))"
    "  FROM ORLEX_FIN.CHEQUE_PRE C");
const QString SqlLinhasCheque =
    QStringLiteral("SELECT SEQUENCIAL_CHEQUE_PRE, DATA, VALOR_BRUTO, VALOR_LIQUIDO"
                   "  FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA %1");

// The facts of SqlTitulo's row, without its lines (of an open title: DATA_BAIXA not read).
void LeTitulo(const Colunas &q, FatosTitulo &t, bool aberto = false)
{
    t.Valor = q.Real(1);
    t.Settled = !aberto && !q.Nulo(2);
    t.HasVencimento = !q.Nulo(3);
    t.Vencimento = q.Real(3);
    t.MoraDiaria = q.Real(4);
    t.Multa = q.Real(5);
    t.EmpresaLocal = q.Nulo(6) ? q.Real(8) : q.Real(6); // NVL(local company, company)
    t.Indice = q.Real(7);
}

void LeCheque(const Colunas &q, FatosCheque &c)
{
    c.Valor = q.Real(1);
    c.Settled = !q.Nulo(2);
    c.Vencimento = q.Real(3);
    c.MoraDiaria = q.Real(4);
}

LinhaBaixa LeLinha(const Colunas &q)
{
    LinhaBaixa l;
    l.Data = q.Real(1);
    l.Bruto = q.Real(2);
    l.Liquido = q.Real(3);
    return l;
}

// Reads one row of the kind (le fills its facts) and its lines; false when there is none.
template <typename Leitor>
bool LeUm(Connection &connection, const QString &sql, const QString &linhas, const QString &chave,
          double key, Leitor le, std::vector<LinhaBaixa> &lidas)
{
    std::shared_ptr<Statement> q =
        connection.Prepare(sql + QStringLiteral(" WHERE ") + chave + QStringLiteral(" = :CHAVE"));
    q->Reset();
    q->Bind(QStringLiteral("CHAVE"), key);
    const bool found = q->Step();
    if (found)
        le(Colunas(*q));
    q->Reset();
    if (!found)
        return false;
    // The line tables have no alias, so section keeps what follows the last dot:
    // "T.SEQUENCIAL_TITULO_RECEBER" becomes the bare column name.
    std::shared_ptr<Statement> l = connection.Prepare(linhas.arg(
        QStringLiteral("WHERE ") + chave.section(u'.', -1) + QStringLiteral(" = :CHAVE")));
    l->Reset();
    l->Bind(QStringLiteral("CHAVE"), key);
    while (l->Step())
        lidas.push_back(LeLinha(Colunas(*l)));
    l->Reset();
    return true;
}

const QString ChaveTitulo = QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER");
const QString ChaveCheque = QStringLiteral("C.SEQUENCIAL_CHEQUE_PRE");

// A key the copy keeps: a whole number that a double holds exactly.
bool ChaveInteira(double key)
{
    // 9.0e15 lies below 2^53 (9007199254740992), up to which doubles hold every whole number. NaN
    // and infinities fail the first comparison, so the later cast to int64_t is defined.
    return std::fabs(key) < 9.0e15 && key == std::trunc(key);
}

// The offset of a key from the first of `quantas` places, or -1 outside them; any two 64-bit
// keys are compared (a key of the database may be any integer).
int64_t Deslocamento(int64_t key, int64_t primeira, size_t quantas)
{
    // With primeira 100 and quantas 50, key 149 gives 49, while 99 and 150 give -1. The
    // subtraction is unsigned because the distance between two int64_t values can overflow a
    // signed one.
    return key >= primeira && uint64_t(key) - uint64_t(primeira) < quantas
               ? int64_t(uint64_t(key) - uint64_t(primeira))
               : -1;
}

} // namespace

double FatosTitulo::Bruto(TDateTime ate) const
{
    return SomaBruto(Linhas, QuantasLinhas, ate);
}

double FatosTitulo::Liquido(TDateTime ate) const
{
    return SomaLiquido(Linhas, QuantasLinhas, ate);
}

double FatosCheque::Bruto(TDateTime ate) const
{
    return SomaBruto(Linhas.data(), Linhas.size(), ate);
}

double FatosCheque::Liquido(TDateTime ate) const
{
    return SomaLiquido(Linhas.data(), Linhas.size(), ate);
}

SaldosCache::~SaldosCache()
{
    EsqueceTitulosCarregados();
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
    // (the library is loaded with the program, so its thread's variable is read at once)
    thread_local Ultimo ultimo __attribute__((tls_model("initial-exec")));
    // Guardado is a raw pointer, so expired is asked before it is used; that also covers a new
    // connection created at the address of a closed one.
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

// Tells whether the copy may serve the current read, and brings it up to date on the way. Checks
// run from cheap to costly: same run and write count, read transaction, same stamp, and only then
// the watch's changes.
bool SaldosCache::Usavel()
{
    sqlite3 *db = FSqlite ? FSqlite->Handle() : nullptr;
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
    // The positions in this list are the indexes that Atualiza uses, so moving a table here means
    // changing the numbers there. Receipt tables are watched by the key of their title or cheque,
    // the unit that is dropped.
    if (!FVigia) {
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
        // A watch that has heard nothing yet answers incomplete only on a session it cannot
        // hear (a database link's): the copy of such a session is never used, since neither
        // its own changes nor those of other connections to its file can be told.
        FSessaoOuvida = FVigia->Take().Complete;
    }
    if (!FSessaoOuvida)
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

// Empties the copy so that each part is read again on demand. The miss counters restart too, so
// the next full load takes another 33 misses.
void SaldosCache::Esquece()
{
    EsqueceTitulosCarregados();
    FTitulos.clear();
    FCheques.clear();
    FAusentesTitulos.clear();
    FAusentesCheques.clear();
    FFeriados.clear();
    FProrrogados.clear();
    FTitulosCarregados = FChequesCarregados = FCalendarioCarregado = false;
    FConfiguracaoLida = false;
    FFalhasTitulos = FFalhasCheques = 0;
}

// Drops only the titles loaded in bulk, not those in FTitulos, and leaves FTitulosCarregados to
// the caller. From 1 to 0 is an empty range, and an empty FVagaDaChave makes Deslocamento answer
// -1 for any key.
void SaldosCache::EsqueceTitulosCarregados()
{
    for (FatosTitulo *bloco : FBlocos)
        orlex::rtl::GiveBigBlock(reinterpret_cast<char *>(bloco));
    FBlocos.clear();
    FVagas = 0;
    FVagaDaChave = {};
    FPrimeiraChave = 0;
    FFaixaDe = 1;
    FFaixaAte = 0;
    FLinhasCarregadas = {};
}

void SaldosCache::Atualiza(const orlex::engine::RowChangeWatch::Changes &changes)
{
    // by the watch's positions: titles and their three kinds of lines, cheques and their
    // lines, the parameters (the cheques' interest), holidays, the configuration
    for (int table = 0; table <= 3; ++table)
        for (const int64_t k : changes.Keys[table]) {
            // A change to a title or to one of its lines drops the whole title: place 0 means
            // none, so the next request reads it again. Forgetting the absent key lets a newly
            // inserted title be found.
            const int64_t i = Deslocamento(k, FPrimeiraChave, FVagaDaChave.size());
            if (i >= 0)
                FVagaDaChave[size_t(i)] = 0;
            FTitulos.erase(k);
            FAusentesTitulos.erase(k);
        }
    // The interest percentage of PARAMETROS is copied into each cheque, so changed parameters drop
    // them all instead of single keys.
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
        FProrrogados.clear();
        FCalendarioCarregado = false;
    }
    if (changes.Touched[8])
        FConfiguracaoLida = false;
}

// Every open title at once, with their lines; when the reading fails, none.
void SaldosCache::CarregaTitulos()
{
    EsqueceTitulosCarregados();
    ++FCargasDeTitulos;
    {
        // a reading that failed halfway keeps nothing: its titles may lack their lines
        TScopeExit esquece([this] { EsqueceTitulosCarregados(); });
        LeTodosOsTitulos();
        esquece.Dismiss();
    }
    // After an exception the flag stays false with the miss counter past its limit, so the next
    // title not found tries the load again.
    FTitulosCarregados = true;
}

// Every open title read in the table's order into places of their own; then, when their keys
// are dense, each key's place, else the map; then the lines of all of them into one array, each
// title's in a row in the order they are read.
void SaldosCache::LeTodosOsTitulos()
{
    static_assert(sizeof(FatosTitulo) * VagasPorBloco <= orlex::rtl::BigBlockSize);
    std::vector<int64_t, orlex::rtl::BigAllocator<int64_t>> chaves;
    chaves.reserve(VagasPorBloco);
    std::shared_ptr<Statement> q =
        FConnection.Prepare(QString(SqlTitulo).replace(QStringLiteral("T.DATA_BAIXA,"),
                                                       QStringLiteral("NULL DATA_BAIXA,")) +
                            QStringLiteral(" WHERE T.DATA_BAIXA IS NULL"));
    q->Reset();
    int64_t primeira = std::numeric_limits<int64_t>::max(), ultima = -1;
    while (q->Step()) {
        // True also at the start, when both sides are 0. Adding a block does not move the titles
        // already built.
        if (FVagas == FBlocos.size() * VagasPorBloco)
            FBlocos.push_back(reinterpret_cast<FatosTitulo *>(orlex::rtl::TakeBigBlock()));
        const Colunas linha(*q);
        FatosTitulo *t = new (&Vaga(FVagas)) FatosTitulo;
        LeTitulo(linha, *t, true);
        const int64_t k = linha.Inteiro(0);
        primeira = std::min(primeira, k);
        ultima = std::max(ultima, k);
        chaves.push_back(k);
        ++FVagas;
    }
    q->Reset();
    const int64_t quantos = int64_t(FVagas);
    // Keys are dense when their span is at most four times the count plus 1024: 1000 titles with
    // keys 5001 to 10000 span 5000, within 5024. ChaveInteira comes first and keeps the
    // subtraction from overflowing.
    const bool densos = quantos > 0 && ChaveInteira(double(primeira)) &&
                        ChaveInteira(double(ultima)) && ultima - primeira + 1 <= 4 * quantos + 1024;
    std::unordered_map<int64_t, uint32_t> vagaEsparsa;
    if (densos) {
        FPrimeiraChave = primeira;
        FVagaDaChave.assign(size_t(ultima - primeira + 1), 0);
        for (uint32_t i = 0; i < FVagas; ++i) {
            // A title read alone earlier leaves the map, so a key has one copy. Places are stored
            // plus one because 0 means none.
            FTitulos.erase(chaves[i]);
            FVagaDaChave[size_t(chaves[i] - primeira)] = i + 1;
        }
    } else {
        for (uint32_t i = 0; i < FVagas; ++i)
            vagaEsparsa[chaves[i]] = i;
    }
    chaves = {};
    const auto vagaDe = [&](int64_t k) -> int64_t {
        if (densos) {
            const int64_t i = Deslocamento(k, primeira, FVagaDaChave.size());
            return i >= 0 ? int64_t(FVagaDaChave[size_t(i)]) - 1 : -1;
        }
        auto it = vagaEsparsa.find(k);
        return it == vagaEsparsa.end() ? -1 : int64_t(it->second);
    };
    // the lines by title: counted, then placed in the order read
    struct LinhaDe {
        uint32_t Vaga;
        LinhaBaixa Linha;
    };
    std::vector<LinhaDe> lidas;
    std::vector<uint32_t> inicio(size_t(FVagas) + 1, 0);
    std::shared_ptr<Statement> l = FConnection.Prepare(SqlLinhasTitulo.arg(QString()));
    l->Reset();
    while (l->Step()) {
        const Colunas linha(*l);
        const int64_t v = vagaDe(linha.Inteiro(0));
        // Lines of settled titles come too, as this query has no filter; they have no place and
        // are skipped.
        if (v < 0)
            continue;
        lidas.push_back({uint32_t(v), LeLinha(linha)});
        // Counting one position ahead lets the running sum give the starts: three titles with 2, 0
        // and 3 lines fill {0, 2, 0, 3}, summed to {0, 2, 2, 5}, so the third starts at 2 and has
        // 5 - 2 = 3.
        ++inicio[size_t(v) + 1];
    }
    l->Reset();
    for (size_t i = 1; i < inicio.size(); ++i)
        inicio[i] += inicio[i - 1];
    // Sized once before any title points into it; a later growth could move the lines and break
    // those pointers.
    FLinhasCarregadas.resize(lidas.size());
    std::vector<uint32_t> proxima(inicio.begin(), inicio.end() - 1);
    for (const LinhaDe &d : lidas)
        FLinhasCarregadas[proxima[d.Vaga]++] = d.Linha;
    for (uint32_t i = 0; i < FVagas; ++i) {
        FatosTitulo &t = Vaga(i);
        t.Linhas = FLinhasCarregadas.data() + inicio[i];
        t.QuantasLinhas = inicio[i + 1] - inicio[i];
    }
    if (densos) {
        FFaixaDe = double(primeira);
        FFaixaAte = double(ultima);
    } else {
        // kept in the map, each with its own lines
        for (const auto &[k, i] : vagaEsparsa) {
            const FatosTitulo &t = Vaga(i);
            TituloLido &lido =
                FTitulos.insert_or_assign(k, TituloLido{t, {t.Linhas, t.Linhas + t.QuantasLinhas}})
                    .first->second;
            // The copied facts still point into FLinhasCarregadas, which is released below, so
            // they are turned to the lines that the map entry owns.
            lido.Fatos.Linhas = lido.Linhas.data();
        }
        EsqueceTitulosCarregados();
    }
}

// Looks in the bulk array first and then in the map. With a first key of 500, key 503 reads
// FVagaDaChave[3]; a 3 there means Vaga(2), and a 0 sends the search to the map, where titles read
// again after a change live.
const FatosTitulo *SaldosCache::Guardado(int64_t k) const
{
    const int64_t i = Deslocamento(k, FPrimeiraChave, FVagaDaChave.size());
    if (i >= 0)
        if (const uint32_t vaga = FVagaDaChave[size_t(i)])
            return &Vaga(vaga - 1);
    auto it = FTitulos.find(k);
    return it == FTitulos.end() ? nullptr : &it->second.Fatos;
}

// Every open cheque at once, with its lines; those read one by one before keep theirs.
void SaldosCache::CarregaCheques()
{
    // Gathered in a local map first, so an exception while reading leaves FCheques as it was.
    std::unordered_map<int64_t, FatosCheque> lidos;
    std::shared_ptr<Statement> q =
        FConnection.Prepare(SqlCheque + QStringLiteral(" WHERE C.DATA_BAIXA IS NULL"));
    q->Reset();
    while (q->Step()) {
        const Colunas linha(*q);
        FatosCheque c;
        LeCheque(linha, c);
        lidos.insert_or_assign(linha.Inteiro(0), std::move(c));
    }
    q->Reset();
    std::shared_ptr<Statement> l = FConnection.Prepare(SqlLinhasCheque.arg(QString()));
    l->Reset();
    while (l->Step()) {
        const Colunas linha(*l);
        auto it = lidos.find(linha.Inteiro(0));
        if (it != lidos.end())
            it->second.Linhas.push_back(LeLinha(linha));
    }
    l->Reset();
    // An open cheque read alone before is replaced by this fresh copy; settled ones are not in
    // lidos and stay.
    for (auto &[k, c] : lidos)
        FCheques.insert_or_assign(k, std::move(c));
    FChequesCarregados = true;
}

// A key goes from Guardado to the known absent ones, then perhaps to the full load, and last to a
// query of its own, which is how settled titles enter the map.
const FatosTitulo *SaldosCache::OutroTitulo(double key, bool usavel)
{
    const auto le = [&](TituloLido &lido) {
        return LeUm(
            FConnection, SqlTitulo, SqlLinhasTitulo, ChaveTitulo, key,
            [&](const Colunas &q) { LeTitulo(q, lido.Fatos); }, lido.Linhas);
    };
    const auto comLinhas = [](TituloLido &lido) {
        lido.Fatos.Linhas = lido.Linhas.data();
        lido.Fatos.QuantasLinhas = uint32_t(lido.Linhas.size());
        return &lido.Fatos;
    };
    // outside the copy, and keys the copy does not keep (the database finds no title there)
    if (!usavel || !ChaveInteira(key)) {
        // Holds just the last title read outside the copy: the next such call overwrites it and
        // ends the use of the earlier pointer.
        FTituloLido = TituloLido();
        return le(FTituloLido) ? comLinhas(FTituloLido) : nullptr;
    }
    const int64_t k = int64_t(key);
    if (const FatosTitulo *t = Guardado(k))
        return t;
    if (FAusentesTitulos.count(k))
        return nullptr;
    if (!FTitulosCarregados && ++FFalhasTitulos > FalhasAntesDeCarregarTudo) {
        CarregaTitulos();
        if (const FatosTitulo *t = Guardado(k))
            return t;
    }
    TituloLido lido;
    if (!le(lido)) {
        FAusentesTitulos.insert(k);
        return nullptr;
    }
    // comLinhas runs on the entry inside the map, because the facts have to point to the vector
    // that stays, not to that of the local lido.
    return comLinhas(FTitulos.insert_or_assign(k, std::move(lido)).first->second);
}

// Follows the steps of OutroTitulo with one map. FatosCheque owns its lines, so no pointer has to
// be set after a move.
const FatosCheque *SaldosCache::Cheque(double key, bool usavel)
{
    const auto le = [&](FatosCheque &lido) {
        return LeUm(
            FConnection, SqlCheque, SqlLinhasCheque, ChaveCheque, key,
            [&](const Colunas &q) { LeCheque(q, lido); }, lido.Linhas);
    };
    if (!usavel || !ChaveInteira(key)) {
        FChequeLido = FatosCheque();
        return le(FChequeLido) ? &FChequeLido : nullptr;
    }
    const int64_t k = int64_t(key);
    auto it = FCheques.find(k);
    if (it == FCheques.end() && !FAusentesCheques.count(k)) {
        if (!FChequesCarregados && ++FFalhasCheques > FalhasAntesDeCarregarTudo)
            CarregaCheques();
        it = FCheques.find(k);
        if (it == FCheques.end()) {
            FatosCheque read;
            if (le(read))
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
    FConfiguracaoLida = false; // kept only once it is read whole
    std::shared_ptr<Statement> q = FConnection.Prepare(QStringLiteral(
        "SELECT CALCULO_MORA, CALCULO_MULTA, MOEDA_NACIONAL FROM ORLEX.CONFIG_ORLEX"));
    q->Reset();
    FConfiguracao = ConfiguracaoSaldos();
    if (q->Step()) {
        // Case and outer spaces do not matter. Without a row the defaults of ConfiguracaoSaldos
        // stand.
        FConfiguracao.MoraPercentual = q->ValueText(0).trimmed().toUpper() == u"METODO_C";
        FConfiguracao.MultaValor = q->ValueText(1).trimmed().toUpper() == u"METODO_C";
        FConfiguracao.MoedaNacional = Colunas(*q).Real(2);
    }
    q->Reset();
    // Values read outside the copy are not marked as kept, so the next call reads them again.
    FConfiguracaoLida = usavel;
    return FConfiguracao;
}

void SaldosCache::CarregaCalendario()
{
    std::shared_ptr<Statement> q =
        FConnection.Prepare(QStringLiteral("SELECT CODIGO_EMPRESA, DATA FROM ORLEX_FIN.FERIADO"));
    q->Reset();
    // Company and day share one number: company 3 on day 45000 becomes 3045000, which works while
    // days stay below 1000000. The time of day is cut off by floor.
    while (q->Step())
        FFeriados.insert(q->ValueInt64(0) * 1000000 + int64_t(std::floor(Colunas(*q).Real(1))));
    q->Reset();
    FCalendarioCarregado = true;
}

// Rows of company 0 count for any company: the query takes them with IN (0, :EMPRESA), the copy
// with the bare day, since 0 * 1000000 + dia is dia.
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

namespace {

// The key of a company's due day, false for values that have none.
bool ChaveDoDia(double company, TDateTime day, int64_t &chave)
{
    // Both parts must be whole and below 2^31 in size, so that no two pairs share a key and the
    // product fits: company 1 and day 45000 give 4294967296 + 45000 = 4295012296. NaN fails the
    // comparisons.
    if (!(std::fabs(company) < 2147483648.0 && company == std::trunc(company) &&
          std::fabs(day) < 2147483648.0 && day == std::trunc(day)))
        return false;
    chave = int64_t(company) * (int64_t(1) << 32) + int64_t(day);
    return true;
}

} // namespace

// A nullptr means not known, also while the holidays are not loaded. Changed holidays are noticed
// only through Usavel, which has to be asked before.
const TDateTime *SaldosCache::Prorrogado(double company, TDateTime day) const
{
    int64_t chave;
    if (!FCalendarioCarregado || !ChaveDoDia(company, day, chave))
        return nullptr;
    auto it = FProrrogados.find(chave);
    return it == FProrrogados.end() ? nullptr : &it->second;
}

void SaldosCache::GuardaProrrogado(double company, TDateTime day, TDateTime prorrogado)
{
    int64_t chave;
    if (FCalendarioCarregado && ChaveDoDia(company, day, chave))
        FProrrogados.insert_or_assign(chave, prorrogado);
}

size_t SaldosCache::HashCotacao::operator()(const ChaveCotacao &k) const noexcept
{
    const std::hash<double> h;
    return h(k.Indice) * 1000003u ^ h(k.Dia) * 31u ^ size_t(k.Tipo);
}

// Clears the memos when the statement run or the count of written rows has changed. Without a
// handle or a run, escritas is -1 and nothing is kept. Unlike Usavel it does not ask for a read
// transaction.
bool SaldosCache::MemosDaExecucao()
{
    sqlite3 *db = FSqlite ? FSqlite->Handle() : nullptr;
    const uint64_t run = FConnection.StatementRuns();
    const int64_t escritas = db && run != 0 ? sqlite3_total_changes64(db) : -1;
    if (run == FCotacoesRun && escritas == FCotacoesEscritas && escritas >= 0)
        return true;
    if (!FCotacoes.empty())
        FCotacoes.clear();
    // It points into FCotacoes, so it cannot survive the clear.
    FUltimaCotacao = nullptr;
    if (FCanceladosLidos || !FCancelados.empty())
        FCancelados.clear();
    FCanceladosLidos = false;
    FCanceladosPedidos = 0;
    FCotacoesRun = escritas >= 0 ? run : 0;
    FCotacoesEscritas = escritas;
    return escritas >= 0;
}

// A nullptr means the sum is not held, while a pointer to 0 means the title is known to have none.
// The first 32 requests of a run get nullptr; the 33rd reads the sums of all titles at once.
const double *SaldosCache::CanceladoGuardado(double key)
{
    if (!MemosDaExecucao())
        return nullptr;
    if (!FCanceladosLidos) {
        if (++FCanceladosPedidos <= 32)
            return nullptr;
        std::shared_ptr<Statement> q = FConnection.Prepare(QStringLiteral(
            "SELECT F.SEQUENCIAL_TITULO_RECEBER, NVL(SUM(F.VALOR_BRUTO), 0)"
            "  FROM ORLEX_FIN.RECEBIMENTO_FATURA F"
            "  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"
            " WHERE B.TIPO = 'N'"
            " GROUP BY F.SEQUENCIAL_TITULO_RECEBER"));
        q->Reset();
        // Resets the statement also when a step throws; FCanceladosLidos then stays false and the
        // sums are read again at the next request.
        const TScopeExit reset([&q] { q->Reset(); });
        while (q->Step())
            if (!q->IsNull(0))
                FCancelados.insert_or_assign(q->ValueDouble(0), RoundMoney(q->ValueDouble(1)));
        FCanceladosLidos = true;
    }
    static const double nenhum = 0;
    auto it = FCancelados.find(key);
    return it == FCancelados.end() ? &nenhum : &it->second;
}

const double *SaldosCache::CotacaoGuardada(Cotacao tipo, double index, TDateTime day)
{
    // Has to come before FUltimaCotacao is used, because it may clear the map that pointer refers
    // to.
    if (!MemosDaExecucao())
        return nullptr;
    const ChaveCotacao chave{index, day, tipo};
    if (FUltimaCotacao && FUltimaCotacao->first == chave)
        return &FUltimaCotacao->second;
    auto it = FCotacoes.find(chave);
    if (it == FCotacoes.end())
        return nullptr;
    FUltimaCotacao = &*it;
    return &it->second;
}

void SaldosCache::GuardaCotacao(Cotacao tipo, double index, TDateTime day, double rate)
{
    // The check also empties the memo of an earlier run before the rate goes in; when nothing can
    // be kept, the rate is dropped.
    if (MemosDaExecucao())
        FCotacoes.insert_or_assign(ChaveCotacao{index, day, tipo}, rate);
}

} // namespace orlex::suite
