// What the balance functions of titles and cheques read, kept in memory per connection, so
// that a list that asks for the balance of every open title (the follow-up desk asks three
// functions of 200,000 titles) does not run statements of its own per row.
//
// A connection's copy is built once and kept: what this connection writes to the tables the
// functions read is heard row by row (a row change watch), and only the titles and cheques
// whose rows or settlement lines changed are read again when next asked (any change of the
// holidays, the configuration or the companies' parameters drops that part). A change made by
// another connection (the file's data version), or one the watch could not account for,
// drops the whole copy. The copy is used only while the connection is not writing (no open
// write transaction, no write statement running), since a write may still be rolled back,
// and never on a database link's session, whose writes the watch cannot hear and whose file's
// changes by other connections are not in the connection's data version, nor on a session of
// an engine other than the embedded one (the copy needs its change counts, data version and
// row change watch); then every call reads the database, with the same answers. The first few
// titles asked while the copy is empty are read one by one; from the 33rd on, every open title is
// read at once.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/db/engine/RowChanges.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/BigBlocks.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/Export.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orlex::suite {

// One settlement or write-off line: the day, the gross it settled and the net received.
struct ORLEX_SUITE_API LinhaBaixa {
    TDateTime Data = 0;
    double Bruto = 0;
    double Liquido = 0;
};

// A receivable title as the balance functions read it, with its settlement lines (kept by the
// cache, in the order the database gives them: those of RECEBIMENTO_FATURA, of
// RECEBIMENTO_TITULO, of RECEBIMENTO_TITULO_CHEQUE).
struct ORLEX_SUITE_API FatosTitulo {
    TDateTime Vencimento = 0;
    double Valor = 0;
    double MoraDiaria = 0;
    double Multa = 0;
    double EmpresaLocal = 0;
    double Indice = 0;
    const LinhaBaixa *Linhas = nullptr;
    uint32_t QuantasLinhas = 0;
    bool Settled = false; // DATA_BAIXA is set
    bool HasVencimento = false;

    double Bruto(TDateTime ate) const;
    double Liquido(TDateTime ate) const;
};

// A received cheque as its balance functions read it.
struct ORLEX_SUITE_API FatosCheque {
    bool Settled = false;
    TDateTime Vencimento = 0;
    double Valor = 0;
    double MoraDiaria = 0; // the company's daily percentage
    std::vector<LinhaBaixa> Linhas;

    double Bruto(TDateTime ate) const;
    double Liquido(TDateTime ate) const;
};

// The configuration the functions read.
struct ORLEX_SUITE_API ConfiguracaoSaldos {
    bool MoraPercentual = false; // CALCULO_MORA = 'METODO_C'
    bool MultaValor = false;     // CALCULO_MULTA = 'METODO_C'
    double MoedaNacional = 0;
};

class ORLEX_SUITE_API SaldosCache {
public:
    // The cache of a connection (created with it; it goes with the connection).
    static SaldosCache &Of(orlex::engine::Connection &connection);
    ~SaldosCache();
    SaldosCache(const SaldosCache &) = delete;
    SaldosCache &operator=(const SaldosCache &) = delete;

    // True when the kept copy may be used now; brings it up to date with what changed. A call
    // of a function asks once and gives the answer to the readers below, which read the
    // database instead when it is false (nothing the readers do changes it within the call).
    bool Usavel();
    // The facts of a title or cheque, nullptr when it does not exist; valid until the next
    // reading of a title (or of a cheque) or Usavel().
    const FatosTitulo *Titulo(double key, bool usavel)
    {
        // a title of the copy read at once: by its key's place
        if (usavel && key >= FFaixaDe && key <= FFaixaAte) {
            const int64_t k = int64_t(key);
            if (double(k) == key)
                if (const uint32_t vaga = FVagaDaChave[size_t(k - FPrimeiraChave)])
                    return &Vaga(vaga - 1);
        }
        return OutroTitulo(key, usavel);
    }
    const FatosCheque *Cheque(double key, bool usavel);
    const ConfiguracaoSaldos &Configuracao(bool usavel);
    // Whether the day is a holiday of the company (or of every company).
    bool Feriado(double company, TDateTime day, bool usavel);
    // The working day a due day of the company was carried to, as kept by GuardaProrrogado
    // while the copy's holidays stay as they are; nullptr when none is kept.
    const TDateTime *Prorrogado(double company, TDateTime day) const;
    void GuardaProrrogado(double company, TDateTime day, TDateTime prorrogado);
    // The rates read within the run of one statement (Cotacao::Dia: VALOR_INDICE's rate of the
    // day; Cotacao::Ate: the latest rate up to the day), by index and day, so that a list asking
    // the same rate for every row reads it once. They are kept only while the same run lasts and
    // the connection has written nothing since they were read (a run's read transaction sees
    // no other change), and only on the embedded engine; a rate written is read by the next
    // call after the write and by every later statement. nullptr when none is kept.
    enum class Cotacao : uint8_t { Dia, Ate };
    const double *CotacaoGuardada(Cotacao tipo, double index, TDateTime day);
    void GuardaCotacao(Cotacao tipo, double index, TDateTime day, double rate);
    // VALOR_CANCELADO's answer for a title (the cents of its cancelling settlements) within
    // the run of one statement, under the same terms as the rates: from the 33rd title asked in
    // a run, the answers of every title are read at once (0 for a title without such lines);
    // before that, and outside a run, nullptr (the caller reads the title's own).
    const double *CanceladoGuardado(double key);
    const FatosTitulo *Titulo(double key) { return Titulo(key, Usavel()); }
    const FatosCheque *Cheque(double key) { return Cheque(key, Usavel()); }
    const ConfiguracaoSaldos &Configuracao() { return Configuracao(Usavel()); }
    bool Feriado(double company, TDateTime day) { return Feriado(company, day, Usavel()); }
    // How many times every open title was read at once (for tests of the copy's upkeep).
    int CargasDeTitulos() const { return FCargasDeTitulos; }

private:
    explicit SaldosCache(orlex::engine::Connection &connection)
        : FConnection(connection), FSqlite(orlex::engine::SqliteOf(connection))
    {
    }
    friend struct SaldosCacheAccess;

    struct Carimbo {
        int64_t Changes = -1;     // rows this connection changed
        unsigned DataVersion = 0; // the file's changes, by any connection
        bool operator==(const Carimbo &) const = default;
    };
    void Esquece(); // drops the whole copy
    void Atualiza(const orlex::engine::RowChangeWatch::Changes &changes);
    const FatosTitulo *OutroTitulo(double key, bool usavel);
    const FatosTitulo *Guardado(int64_t key) const;
    void CarregaTitulos();
    void LeTodosOsTitulos(); // CarregaTitulos' reading, which may fail halfway
    void EsqueceTitulosCarregados();
    void CarregaCheques();
    void CarregaCalendario();

    // The open titles read at once, in the order they were read: in 2 MB blocks (BigBlocks.h),
    // each title in a place that stays while the copy does.
    static constexpr int VagasPorBlocoBits = 15;
    static constexpr uint32_t VagasPorBloco = 1u << VagasPorBlocoBits;
    FatosTitulo &Vaga(uint32_t i) const
    {
        return FBlocos[i >> VagasPorBlocoBits][i & (VagasPorBloco - 1)];
    }

    orlex::engine::Connection &FConnection;
    orlex::engine::SqliteSession *FSqlite; // null on another engine: the copy is never used
    Carimbo FCarimbo;
    uint64_t FRunVisto = 0;     // the statement run in which the copy was last seen usable
    int64_t FVersaoOutras = -1; // the file's changes by other connections (PRAGMA data_version)
    // The titles read at once: their places (FBlocos) by key offset from FPrimeiraChave, plus
    // one (0: not there), when the keys are dense (the keys of a sequence are), and the lines
    // of all of them in one array; the keys FFaixaDe..FFaixaAte (empty without such titles).
    // Those read one by one, with their own lines, and those read at once when their keys are
    // not dense, in the map.
    std::vector<FatosTitulo *> FBlocos;
    uint32_t FVagas = 0;
    std::vector<uint32_t, orlex::rtl::BigAllocator<uint32_t>> FVagaDaChave;
    int64_t FPrimeiraChave = 0;
    double FFaixaDe = 1, FFaixaAte = 0;
    std::vector<LinhaBaixa, orlex::rtl::BigAllocator<LinhaBaixa>> FLinhasCarregadas;
    struct TituloLido {
        FatosTitulo Fatos;
        std::vector<LinhaBaixa> Linhas; // those of a title read one by one
    };
    std::unordered_map<int64_t, TituloLido> FTitulos;
    std::unordered_map<int64_t, FatosCheque> FCheques;
    std::unordered_set<int64_t> FAusentesTitulos, FAusentesCheques;
    bool FTitulosCarregados = false, FChequesCarregados = false, FCalendarioCarregado = false;
    bool FConfiguracaoLida = false;
    int FFalhasTitulos = 0, FFalhasCheques = 0;
    ConfiguracaoSaldos FConfiguracao;
    TituloLido FTituloLido; // read outside the kept copy
    FatosCheque FChequeLido;
    std::unordered_set<int64_t> FFeriados;               // company * 1,000,000 + day
    std::unordered_map<int64_t, TDateTime> FProrrogados; // by company * 2^32 + due day
    // The rates of the run FCotacoesRun, read while the connection's changes were
    // FCotacoesEscritas (CotacaoGuardada).
    struct ChaveCotacao {
        double Indice = 0;
        double Dia = 0;
        Cotacao Tipo = Cotacao::Dia;
        bool operator==(const ChaveCotacao &) const = default;
    };
    struct HashCotacao {
        size_t operator()(const ChaveCotacao &k) const noexcept;
    };
    // forgets what was kept for another run (or before a write); false: nothing may be kept
    bool MemosDaExecucao();
    std::unordered_map<ChaveCotacao, double, HashCotacao> FCotacoes;
    const std::pair<const ChaveCotacao, double> *FUltimaCotacao = nullptr; // of FCotacoes
    std::unordered_map<double, double> FCancelados; // by title, those with cancelling lines
    int FCanceladosPedidos = 0;                     // titles asked in the run before reading all
    bool FCanceladosLidos = false;
    uint64_t FCotacoesRun = 0;
    int64_t FCotacoesEscritas = -1;
    std::unique_ptr<orlex::engine::RowChangeWatch> FVigia;
    bool FSessaoOuvida = false; // whether FVigia hears the session's writes
    int FCargasDeTitulos = 0;
};

} // namespace orlex::suite
