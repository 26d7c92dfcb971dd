// The boleto-registration client against a loopback service written from the service's
// contract (plugboleto_peer.js, its own test authority): boletos of several banks included,
// queried, discarded and printed; every body the client sent checked by python3-jsonschema
// against schemas written from the field mapping; the refusals of the transport (a certificate
// of another authority, a redirect to http, an oversized answer, a time-out, an answer that is
// not JSON) each told in Portuguese with nothing stored; and the call log read for the token.
#include "PlugBoletoPeer.h"

#include "banking/RegistroBoletoApiInterface.h"
#include "banking/registration/FMXUtils.h"
#include "banking/registration/U_PlugBoleto.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Defined in the fuzzer's source file. The declaration stands outside the unnamed namespace on
// purpose: inside it, it would name a different function, local to this file, and the link would
// fail.
int LeRespostasPlugBoletoParaFuzzing(const uint8_t *data, size_t size);

namespace {

// ---- The call log: the suite's history package stood in for by a recorder --------------------

struct TLinhaLog {
    // The fields follow the order of the logging routine's parameters, which RegistraRotinaLog
    // relies on when it fills a row from its positional arguments.
    double Titulo;
    QString Envio, Retorno, Resultado, Mensagem;
};
// One list for the whole program, since the registered routine outlives a single test. SetUp
// clears it, so an index such as LogPlugBoleto()[1] counts from the start of the running test.
std::vector<TLinhaLog> &LogPlugBoleto()
{
    static std::vector<TLinhaLog> linhas;
    return linhas;
}

// Puts a recorder in the place of the package procedure the client calls for its log. The tests
// read the recorded rows instead of a table.
void RegistraRotinaLog()
{
    using namespace orlex::engine;
    Routine r;
    r.Name = QStringLiteral("ORLEX_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG");
    r.IsFunction = false;
    // Five names, five as least and greatest argument count, and five positions read in the
    // callback: change them together.
    r.Params = {QStringLiteral("P_SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("P_JSON"),
                QStringLiteral("P_JSON_RETORNO"), QStringLiteral("P_RESULTADO"),
                QStringLiteral("P_MENSAGEM")};
    r.MinArgs = 5;
    r.MaxArgs = 5;
    // QVector::value gives an empty QVariant for a missing position, so a short call would record
    // zero and empty texts instead of reading out of range. The empty result is that of a
    // procedure.
    r.Call = [](Connection &, QVector<QVariant> &a) {
        LogPlugBoleto().push_back({a.value(0).toDouble(), a.value(1).toString(),
                                   a.value(2).toString(), a.value(3).toString(),
                                   a.value(4).toString()});
        return QVariant();
    };
    // The registry is shared by the program, so one registration in SetUpTestSuite serves the
    // tests of this fixture.
    RoutineRegistry::Instance().Register(r);
}

// The query of the titles as the boleto issue dialog gives it (the mapped columns and the
// columns the client reads), over titles 9001 (bank 001), 9002 (237) and 9003 (341).
const QStringList SqlTitulos = {
    QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, T.NUMERO_TITULO,"),
    QStringLiteral(
        "       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR, T.ID_INTEGRACAO_PLUGBOLETO,"),
    QStringLiteral("       LPAD(TO_CHAR(T.CODIGO_BANCO), 3, '0') CODIGO_BANCO,"),
    QStringLiteral("       T.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("       TO_CHAR(CT.NUMERO_CONTA) CONTA_CORRENTE_DEFAULT,"),
    QStringLiteral("       CT.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, '17' ID_ESPECIE_COBRANCA,"),
    QStringLiteral("       C.RAZAO_SOCIAL NOME_CLIENTE, C.CGC CNPJ_CLIENTE,"),
    QStringLiteral(
        "       'financeiro@aguaboa.com.br' EMAIL_FINANCEIRO, 'Rua das Palmeiras, 77' ENDERECO,"),
    QStringLiteral("       '77' ENDERECO_NUMERO_PLUGBOLETO, 'Centro' BAIRRO, '78600000' CEP,"),
    QStringLiteral("       'Água Boa' CIDADE, 'MT' UF, ' ' COMPLEMENTO_CEDENTE,"),
    QStringLiteral("       'Pagável em qualquer banco' LOCAL_PAGAMENTO, 'N' ACEITE_COBRANCA,"),
    QStringLiteral("       'Brasil' SacadoEnderecoPais, 1 TituloDocEspecie, 'true' hibrido,"),
    QStringLiteral("       NULL DATA_DESCONTO, 0 DESCONTO, 2 MULTA, '1' TituloCodigoMulta,"),
    QStringLiteral("       T.DATA_VENCIMENTO - TO_DATE('30/12/1899', 'dd/mm/yyyy') "
                   "TituloDataMulta,"),
    QStringLiteral("       3 CODIGO_PROTESTO, 0 DIAS_PROTESTO,"),
    QStringLiteral("       0 DESCONTO_ABATIMENTO, ROUND(T.VALOR * 0.02, 2) VALOR_MULTA,"),
    QStringLiteral("       '11222333000181' CNPJ, 2 TIPO_IMPRESSAO_PLUGBOLETO,"),
    QStringLiteral("       :HOMOLOGADA conta_homologada,"),
    QStringLiteral("       :VENCIMENTO certificado_boleto_vencimento,"),
    QStringLiteral("       :AVISO certificado_boleto_dias_aviso"),
    QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
    QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
    QStringLiteral("  JOIN ORLEX_FIN.CONTA_CORRENTE CT"),
    QStringLiteral("    ON CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
    QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER BETWEEN :DE AND :ATE"),
    QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER")};

// Gives each test a new engine with one company, three banks with an account each, one client and
// the titles 9001 to 9003, then puts the peer back to its defaults. The helpers gather what the
// user would have seen in Vistos, and TearDown searches that and the log for the token. A test
// that shows or catches a text by other means should add it to Vistos, or it escapes that search.
class RegistroBoleto : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        RegistraRotinaLog();
    }
    void SetUp() override
    {
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        // This name comes back as USUARIO_CRIACAO on the stored boletos, where the print test
        // looks for it.
        Sessao->Context().User = QStringLiteral("CAIXA1");
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // The database gets its session before the first NovaConsulta, which is handed SQL text
        // and no connection.
        Base.SetHandle(Sessao);
        // Parents come before children: company and banks, then branches, then accounts. The
        // accounts carry different TIPO_REMESSA values (PM, PA, PB), so a title that received
        // another account's value is noticed. The client's name has accents, quotes and braces to
        // try the JSON building.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1,"
                 " 'Cerealista Água Boa Ltda', '11222333000181')",
                 "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')",
                 "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco')",
                 "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú')",
                 "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
                 " VALUES (1, 1, 3064)",
                 "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
                 " VALUES (2, 237, 1234)",
                 "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
                 " VALUES (3, 341, 2937)",
                 "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
                 " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, TIPO_REMESSA) VALUES (11, 1, 1, 18325,"
                 " '4', 'PM')",
                 "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
                 " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, TIPO_REMESSA) VALUES (12, 1, 2, 52741,"
                 " '3', 'PA')",
                 "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
                 " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, TIPO_REMESSA) VALUES (13, 1, 3, 45678,"
                 " '9', 'PB')",
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
                 " VALUES (700, 'ÁGUA BOA \"Grãos\" {Ltda}', 'J', '44555666000199')",
             })
            Executa(sql);
        // The amounts cover three shapes of the money text: 1234.5 needs a thousands point and a
        // padded decimal, 0 must still give "0,00", and 987654.32 uses both decimals.
        Titulo(9001, 1, 11, "00031", 1234.5);
        Titulo(9002, 237, 12, "00032", 0);
        Titulo(9003, 341, 13, "00033", 987654.32);
        // The observation query is fixed to bank 1 and left for the code under test to use;
        // without a text in that column no message lines are expected.
        Obs = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT OBSERVACAO_BOLETO FROM ORLEX_FIN.BANCO"),
             QStringLiteral(" WHERE CODIGO_BANCO = 1")});
        LogPlugBoleto().clear();
        // Stands in for opening or printing a file: the verb and the path are noted and true
        // reports the file as delivered. The lambda holds this fixture, so TearDown must take it
        // out again.
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Entregues << verbo + u' ' + arquivo;
            return true;
        });
        // Without a peer the set-up still succeeds, so the tests that need no service run anyway.
        // With one, the settings and the service's state are put back, because the previous test
        // may have changed both.
        if (TPlugBoletoPeer::Iniciar().isEmpty()) {
            TPlugBoletoPeer::Instancia().Ajustes();
            TPlugBoletoPeer::Instancia().Reiniciar();
        }
    }
    void TearDown() override
    {
        // The handler points at this fixture, which is about to be destroyed.
        orlex::frame::SetManipuladorArquivo({});
        // No log row and no text the user saw holds the token.
        if (TPlugBoletoPeer::Iniciar().isEmpty()) {
            // The token is random for each run, so finding it in one of these texts means that it
            // was copied there from the request or the settings.
            const QString token = TPlugBoletoPeer::Instancia().Token();
            for (const TLinhaLog &l : LogPlugBoleto())
                for (const QString &t : {l.Envio, l.Retorno, l.Mensagem})
                    EXPECT_FALSE(t.contains(token)) << t.toStdString();
            for (const QString &t : Vistos)
                EXPECT_FALSE(t.contains(token)) << t.toStdString();
        }
        // Released in the reverse order of SetUp: the query before the database loses its handle,
        // and the session before the engine it belongs to.
        Obs.reset();
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
    }

    void Executa(const QString &sql) { Sessao->Execute(sql, {}); }
    // The SQL literals of this file hold accented names, hence the decoding as UTF-8.
    void Executa(const char *sql) { Executa(QString::fromUtf8(sql)); }
    // Gives the first column of the first row. No row gives an empty QVariant, so through toString
    // a missing row and a NULL both read as empty text, and through toInt as 0.
    QVariant Valor(const QString &sql)
    {
        auto s = Sessao->Prepare(sql);
        return s->Step() ? s->Value(0) : QVariant();
    }
    // Adds a title with fixed dates, issued 14/12/2026 and due 30/01/2027, and a document number
    // made from its key, such as NF-9001. The bank and the account are passed separately and must
    // belong together, since the queries do not compare them.
    void Titulo(int seq, int banco, int conta, const char *nossoNumero, double valor)
    {
        Sessao->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, NUMERO_TITULO_BANCO,"
                           " DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_BANCO,"
                           " SEQUENCIAL_CONTA_CORRENTE) VALUES (:S, 1, 700, :N, :B,"
                           " TO_DATE('14/12/2026', 'DD/MM/YYYY'), TO_DATE('30/01/2027',"
                           " 'DD/MM/YYYY'), :V, :BANCO, :CONTA)"),
            {{QStringLiteral("S"), seq},
             {QStringLiteral("N"), QStringLiteral("NF-%1").arg(seq)},
             {QStringLiteral("B"), QString::fromLatin1(nossoNumero)},
             {QStringLiteral("V"), valor},
             {QStringLiteral("BANCO"), banco},
             {QStringLiteral("CONTA"), conta}});
    }
    // The titles' query, open; certificate valid for a year unless said otherwise.
    std::unique_ptr<TQuery> Titulos(int de = 9001, int ate = 9003, QVariant homologada = 1,
                                    double vencimento = -1, double aviso = 15)
    {
        // With homologada 1 the requests go to the production address, with 0 to the sandbox. The
        // certificate values are bound as parameters, so a test can choose an expired, a near or
        // an absent date without other SQL.
        auto q = orlex::frame::NovaConsulta(SqlTitulos);
        q->ParamByName(QStringLiteral("DE"))->SetAsInteger(de);
        q->ParamByName(QStringLiteral("ATE"))->SetAsInteger(ate);
        q->ParamByName(QStringLiteral("HOMOLOGADA"))->SetValue(homologada);
        // A negative value asks for the default, a year from today. Zero is passed through as it
        // is, because it stands for a certificate without a date in the certificate test.
        q->ParamByName(QStringLiteral("VENCIMENTO"))
            ->SetAsFloat(vencimento < 0 ? std::floor(double(Date())) + 365 : vencimento);
        q->ParamByName(QStringLiteral("AVISO"))->SetAsFloat(aviso);
        q->Open();
        return q;
    }
    // Reads the id from the table and not from an open query, so it shows what the client stored
    // even while the query still holds the old row. Empty when the title has no id.
    QString Id(int titulo)
    {
        return Valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo))
            .toString();
    }
    // Counts the stored PDFs of the title, to tell an added boleto from a replaced one.
    int Boletos(int titulo)
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO WHERE"
                                    " SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo))
            .toInt();
    }
    // Runs the work with the dialogs answered OK; the texts shown.
    QStringList ComDialogos(int dialogos, const std::function<void()> &trabalho)
    {
        // The script must exist before the work starts, because it answers the boxes while the
        // work is blocked on them. One OK is queued for each box expected.
        orlex::test::TUiScript script;
        for (int i = 0; i < dialogos; ++i)
            script.Answer(mrOk);
        trabalho();
        QStringList textos;
        for (const auto &d : script.Shown())
            textos << d.Request.Text;
        // Kept for the token search in TearDown; the caller gets the same texts to compare, in the
        // order shown.
        Vistos << textos;
        return textos;
    }
    // The message of the failure the work raises (empty when none).
    QString Falha(const std::function<void()> &trabalho)
    {
        // Only Exception is turned into text; another type goes on to the test framework and fails
        // the test. Comparing the result with an empty QString therefore checks that nothing was
        // raised.
        try {
            trabalho();
        } catch (const Exception &e) {
            Vistos << e.Message();
            return e.Message();
        }
        return {};
    }
    QStringList Corpos(const QString &caminho, const QString &metodo = QStringLiteral("POST"))
    {
        // The bodies are gathered from the peer's servers together, in the order the peer lists
        // them. That lets the schema check return one "ok" per request.
        QStringList corpos;
        for (const QJsonValue &p : TPlugBoletoPeer::Instancia().Pedidos({}, caminho, metodo))
            corpos << p[QStringLiteral("body")].toString();
        return corpos;
    }
    // With saida the outcome of each title is collected there. Without it the client tells the
    // user through dialogs or a raised Exception, so such calls are wrapped in ComDialogos or
    // Falha where trouble is expected.
    void Inclui(TQuery &q, TMensagensPlugBoleto *saida = nullptr)
    {
        IncluiBoletosPlugBoleto(q, *Obs, saida);
    }

    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    std::unique_ptr<TQuery> Obs;
    // Entregues holds "open" or "print" with the path of each file handed over; Vistos holds the
    // texts of dialogs and caught failures.
    QStringList Entregues, Vistos;
};

// ---- The field mapping, as the service's member lists have it -------------------------------

TEST(MapeamentoPlugBoleto, TheFiveListsHoldTheServicesMembersInOrderWithTheirColumnsAndTypes)
{
    // Written out by hand and not derived from the list under test, so a change of order, spelling
    // or type there must be repeated here. An empty column marks a member that the service expects
    // but no query column feeds. Upper and lower case matter, as in titulocodprotesto.
    const struct {
        const char *coluna, *membro;
        TJSONTipoCampo tipo;
    } boleto[] = {
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
        {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
        {"BAIRRO", "SacadoEnderecoBairro", tpString},
        {"CEP", "SacadoEnderecoCep", tpString},
        {"CIDADE", "SacadoEnderecoCidade", tpString},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
        {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
        {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
        {"UF", "SacadoEnderecoUf", tpString},
        {"NOME_CLIENTE", "SacadoNome", tpString},
        {"SacadoTelefone", "SacadoTelefone", tpString},
        {"SacadoCelular", "SacadoCelular", tpString},
        {"DATA_EMISSAO", "TituloDataEmissao", tpString},
        {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
        {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
        {"VALOR", "TituloValor", tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite", tpString},
        {"TituloDocEspecie", "TituloDocEspecie", tpString},
        {"", "TituloCodDesconto", tpString},
        {"DATA_DESCONTO", "TituloDataDesconto", tpString},
        {"DESCONTO", "TituloValorDescontoTaxa", tpString},
        {"", "TituloCodDesconto2", tpString},
        {"", "TituloDataDesconto2", tpString},
        {"", "TituloValorDescontoTaxa2", tpString},
        {"", "TituloCodigoJuros", tpString},
        {"", "TituloDataJuros", tpString},
        {"", "TituloValorJuros", tpString},
        {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
        {"TituloDataMulta", "TituloDataMulta", tpString},
        {"MULTA", "TituloValorMultaTaxa", tpString},
        {"CODIGO_PROTESTO", "titulocodprotesto", tpString},
        {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
        {"", "TituloCodBaixaDevolucao", tpString},
        {"", "TituloPrazoBaixa", tpString},
        {"", "TituloSacadorAvalista", tpString},
        {"", "TituloSacadorAvalistaEndereco", tpString},
        {"", "TituloSacadorAvalistaCidade", tpString},
        {"", "TituloSacadorAvalistaCEP", tpString},
        {"", "TituloSacadorAvalistaUF", tpString},
        {"", "TituloInscricaoSacadorAvalista", tpString},
        {"", "TituloEmissaoBoleto", tpString},
        {"", "TituloCategoria", tpString},
        {"", "TituloPostagemBoleto", tpString},
        {"", "TituloCodEmissaoBloqueto", tpString},
        {"", "TituloOutrosAcrescimos", tpString},
        {"", "TituloInformacoesAdicionais", tpString},
        {"", "TituloInstrucoes", tpString},
        {"", "TituloParcela", tpString},
        {"", "TituloVariacaoCarteira", tpString},
        {"", "TituloCodigoReferencia", tpString},
        {"", "TituloTipoCobranca", tpString},
        {"hibrido", "hibrido", tpBoolean},
    };
    const TListaCampos &lista = ListaCamposBoleto();
    // A fatal check, because the loop below indexes up to 58 and must not run on a shorter list.
    ASSERT_EQ(lista.Count(), 59);
    for (int i = 0; i < 59; ++i) {
        SCOPED_TRACE(boleto[i].membro);
        // The key is the column name, so the entries without a column share the empty key. That is
        // why the comparison goes by position and not through Find.
        EXPECT_EQ(lista[i].Chave, QString::fromLatin1(boleto[i].coluna));
        EXPECT_EQ(lista[i].Campo.NomeColunaDataSet(), QString::fromLatin1(boleto[i].coluna));
        EXPECT_EQ(lista[i].Campo.NomeColunaAPI(), QString::fromLatin1(boleto[i].membro));
        EXPECT_EQ(lista[i].Campo.TipoDoCampoJSON(), boleto[i].tipo);
    }
    // Find ignores case: the entry is keyed VALOR.
    EXPECT_EQ(lista.Find(QStringLiteral("valor"))->NomeColunaAPI(), QStringLiteral("TituloValor"));
    ASSERT_EQ(ListaCamposImpressao().Count(), 1);
    EXPECT_EQ(ListaCamposImpressao()[0].Campo.NomeColunaAPI(), QStringLiteral("TipoImpressao"));
    EXPECT_EQ(ListaCamposImpressao()[0].Campo.TipoDoCampoJSON(), tpInteger);
    // The registrations that no operation performs: member names in the keys, types only.
    const struct {
        const TListaCampos &lista;
        int tamanho;
        // The keys whose type is something other than text; the remaining entries of the list must
        // be text.
        QStringList naoTexto;
    } outras[] = {
        {ListaCamposCedente(), 11, {}},
        {ListaCamposConta(),
         10,
         {QStringLiteral("ContaValidacaoAtiva"), QStringLiteral("ContaImpressaoAtualizada")}},
        {ListaCamposConvenio(),
         15,
         {QStringLiteral("ConvenioReiniciarDiariamente"), QStringLiteral("ConvenioUtilizaVan"),
          QStringLiteral("Conta"), QStringLiteral("ConvenioDensidaDeRemessa"),
          QStringLiteral("ConvenioNossoNumeroBanco")}},
    };
    for (const auto &o : outras) {
        ASSERT_EQ(o.lista.Count(), o.tamanho);
        for (const TCampoMapeado &c : o.lista) {
            EXPECT_TRUE(c.Campo.NomeColunaAPI().isEmpty() && c.Campo.NomeColunaDataSet().isEmpty());
            // Compares two truths, so it fails both for a listed key that is text and for an
            // unlisted key that is not.
            EXPECT_EQ(c.Campo.TipoDoCampoJSON() != tpString, o.naoTexto.contains(c.Chave))
                << c.Chave.toStdString();
        }
    }
    // The loop above only tells text from other types; this one pins the integer, again through a
    // lookup in another case.
    EXPECT_EQ(ListaCamposConvenio().Find(QStringLiteral("conta"))->TipoDoCampoJSON(), tpInteger);
}

TEST(MapeamentoPlugBoleto, TheTextFunctionsTurnHexadecimalEscapesQuotesAndAccents)
{
    // Four hexadecimal digits make one character: 00E9 is é.
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("00E9")), QStringLiteral("é"));
    // The doubled backslash puts a real backslash and a u into the text, as an answer with escapes
    // holds them, and not the character itself.
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("S\\u00e3o Jo\\u00e3o")),
              QStringLiteral("São João"));
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("sem escapes")),
              QStringLiteral("sem escapes"));
    // Digits that are not hexadecimal raise instead of leaving a damaged text behind.
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(QStringLiteral("\\u00zz")), Exception);
    // Two digits per character here, 41 for A and E9 for é, whereas HexToString above is given
    // four; one is not the inverse of the other.
    EXPECT_EQ(TFMXUtils::StringToHex(QStringLiteral("Aé")), QStringLiteral("41E9"));
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(QStringLiteral("\"a\",\"b\"")), QStringLiteral("a,b"));
    // A sign with a plain equivalent is replaced by it (º becomes o), one without becomes a
    // question mark (€), and punctuation stays.
    EXPECT_EQ(TFMXUtils::RemoveAcento(QStringLiteral("Pagável após o vencimento, n.º 1 ação €")),
              QStringLiteral("Pagavel apos o vencimento, n.o 1 acao ?"));
}

TEST(MapeamentoPlugBoleto, AnObservationIsCutIntoAtMostEightLinesOfSeventyCharactersAtItsFullStops)
{
    // 90 characters with the full stop. The cut at 70 leaves x's alone and the other 20 characters
    // are dropped, not carried to a second line.
    const QString noventa = QString(89, u'x') + u'.';
    // The full stop decides what is kept. A text without one gives no line, words after the last
    // one are lost, and the ninth sentence has no place. The thousands point counts as a full stop
    // too, so R$1.234,50 is split after "R$1.". Accents go, and a line break between sentences
    // does not reach the next line.
    const struct {
        const char *nome;
        QString observacao;
        QStringList linhas; // the non-empty lines
    } casos[] = {
        {"sem ponto", QStringLiteral("Não receber após o vencimento"), {}},
        {"duas frases",
         QStringLiteral("Não receber após o vencimento.\r\nMulta de 2,00 após."),
         {QStringLiteral("Nao receber apos o vencimento."), QStringLiteral("Multa de 2,00 apos.")}},
        {"nove frases",
         QStringLiteral("a. b. c. d. e. f. g. h. i."),
         {"a.", "b.", "c.", "d.", "e.", "f.", "g.", "h."}},
        {"noventa caracteres", noventa, {QString(70, u'x')}},
        {"texto depois do último ponto", QStringLiteral("Um. resto sem ponto"), {"Um."}},
        {"milhar",
         QStringLiteral("Conceder Abatimento de R$1.234,50 sobre o Valor."),
         {"Conceder Abatimento de R$1.", "234,50 sobre o Valor."}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList feitas;
        // The function may return blank lines as well; they are left out here, so the test fixes
        // the texts and their order but not how many entries come back.
        for (const QString &l : LinhasMensagem(c.observacao))
            if (!l.isEmpty())
                feitas << l;
        EXPECT_EQ(feitas, c.linhas);
    }
}

// ---- The JSON bodies ------------------------------------------------------------------------

TEST_F(RegistroBoleto, TheBoletoObjectsCarryEveryMemberWithItsWireValue)
{
    // The placeholders are filled from the title's row. For title 9001 the fine is 2 % of 1234.50,
    // rounded to 24.69, and the client's code is 700. DIAS_PROTESTO is 0 and its placeholder
    // leaves no text, so the third line begins with "Cliente". The full stops give three lines,
    // hence the three members added to the 59.
    Executa("UPDATE ORLEX_FIN.BANCO SET OBSERVACAO_BOLETO = 'Após o vencimento cobrar juros."
            " Multa de R$ <valor_multa> após o vencimento.<dias protesto> Cliente <codigo"
            " cliente>.' WHERE CODIGO_BANCO = 1");
    auto q = Titulos();
    // Builds the objects for all rows of the query in one array; the indexes below follow the
    // query's order by title, so 0 is 9001 and 2 is 9003.
    const QJsonArray boletos = MontaObjetosBoletos(*q, ListaCamposBoleto(), *Obs);
    ASSERT_EQ(boletos.size(), 3);
    const QJsonObject b = boletos[0].toObject();
    // Every member of the list, with the message lines after them.
    EXPECT_EQ(b.size(), 59 + 3);
    // Money goes out as text with a point for thousands, a comma and two decimals, whatever the
    // number's own digits.
    EXPECT_EQ(b[QStringLiteral("TituloValor")], QStringLiteral("1.234,50"));
    EXPECT_EQ(boletos[1].toObject()[QStringLiteral("TituloValor")], QStringLiteral("0,00"));
    EXPECT_EQ(boletos[2].toObject()[QStringLiteral("TituloValor")], QStringLiteral("987.654,32"));
    EXPECT_EQ(b[QStringLiteral("TituloDataVencimento")], QStringLiteral("30/01/2027"));
    EXPECT_EQ(b[QStringLiteral("TituloDataEmissao")], QStringLiteral("14/12/2026"));
    // A date that an expression hands over as a number of days (days since 30/12/1899).
    EXPECT_EQ(b[QStringLiteral("TituloDataMulta")], QStringLiteral("30/01/2027"));
    // A NULL date, like the two cases after it, is sent as an empty text; the member itself is
    // still there, which the count of 62 depends on.
    EXPECT_EQ(b[QStringLiteral("TituloDataDesconto")], QString());
    EXPECT_EQ(b[QStringLiteral("SacadoTelefone")], QString());    // a column the query lacks
    EXPECT_EQ(b[QStringLiteral("TituloCodDesconto")], QString()); // an entry without a column
    EXPECT_EQ(b[QStringLiteral("hibrido")], true);
    // The query pads the number to three digits, so bank 1 travels as 001.
    EXPECT_EQ(b[QStringLiteral("CedenteContaCodigoBanco")], QStringLiteral("001"));
    EXPECT_EQ(boletos[1].toObject()[QStringLiteral("CedenteContaCodigoBanco")],
              QStringLiteral("237"));
    // A capital Á loses its accent; other letters keep theirs.
    EXPECT_EQ(b[QStringLiteral("SacadoNome")], QStringLiteral("AGUA BOA \"Grãos\" {Ltda}"));
    EXPECT_EQ(b[QStringLiteral("SacadoEnderecoCidade")], QStringLiteral("Agua Boa"));
    // The small á stays here, whereas the message lines below lose all their accents, because they
    // pass through LinhasMensagem.
    EXPECT_EQ(b[QStringLiteral("TituloLocalPagamento")],
              QStringLiteral("Pagável em qualquer banco"));
    EXPECT_EQ(b[QStringLiteral("TituloMensagem01")],
              QStringLiteral("Apos o vencimento cobrar juros."));
    EXPECT_EQ(b[QStringLiteral("TituloMensagem02")],
              QStringLiteral("Multa de R$ 24,69 apos o vencimento."));
    EXPECT_EQ(b[QStringLiteral("TituloMensagem03")], QStringLiteral("Cliente 700."));
    // Blank message lines add no member: three lines filled, so the fourth name is absent.
    EXPECT_FALSE(b.contains(QStringLiteral("TituloMensagem04")));
    // The text is UTF-8 with no \u escapes; the quotes and braces of a name stay inside it.
    const QByteArray texto = MontaJSONBoletos(q.get(), ListaCamposBoleto(), Obs.get());
    EXPECT_FALSE(texto.contains("\\u"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Grãos").toUtf8()));
    // The query has been read once already by MontaObjetosBoletos, so equality also shows that a
    // second build starts again from the first row.
    EXPECT_EQ(QJsonDocument::fromJson(texto).array(), boletos);
    // Each boleto is wrapped in an array of its own, the shape in which the client sends them, so
    // that the schema judges the same form as in the service tests.
    QStringList cada;
    for (const QJsonValue &v : boletos)
        cada << QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    EXPECT_EQ(TPlugBoletoPeer::Valida(QStringLiteral("inclusao.schema.json"), cada),
              QStringList({"ok", "ok", "ok"}));
    // No rows: an empty array; the print body of a query without the type column.
    auto vazia = Titulos(1, 2);
    // No title has the keys 1 or 2, so the query is open but empty.
    EXPECT_EQ(MontaJSONBoletos(vazia.get(), ListaCamposBoleto(), Obs.get()), QByteArray("[]"));
    auto semTipo = orlex::frame::NovaConsulta({QStringLiteral("SELECT 1 X FROM DUAL")});
    semTipo->Open();
    // The type is sent as the integer 0 when the query has no such column, and the ids keep the
    // order in which they were given.
    EXPECT_EQ(MontaJSONImpressao(semTipo.get(), ListaCamposImpressao(), {"A1", "B2"}),
              QByteArray(R"({"Boletos":["A1","B2"],"TipoImpressao":0})"));
    // The array builds above walk through the rows, so the query is brought back to one before a
    // single value is read from it.
    q->First();
    EXPECT_EQ(MontaJSONImpressao(q.get(), ListaCamposImpressao(), {"A1"}),
              QByteArray(R"({"Boletos":["A1"],"TipoImpressao":2})"));
}

// Fixes what each JSON type makes of a value, a NULL and a column that is absent, since the bodies
// are built from these conversions.
TEST_F(RegistroBoleto, AValueOfAnEntrysTypeFollowsTheColumn)
{
    // A single row of literals, one column for each case, so no table data is involved.
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT 'true' T1, 'false' T2, '' T3, 'Yes' T4, NULL I1, 7 I2,"
                        " 1234.5 M1, '' M2, NULL S1 FROM DUAL")});
    q->Open();
    const struct {
        const char *coluna;
        TJSONTipoCampo tipo;
        // The absent column shows the defaults by type: money gives the number 0, not a text, a
        // date gives null and a boolean gives false. A NULL is an empty text for a string but 0
        // for an integer. "Yes" counts as true, the empty text as false.
        QJsonValue esperado;
    } casos[] = {
        {"T1", tpBoolean, true},       {"T2", tpBoolean, false},
        {"T3", tpBoolean, false},      {"T4", tpBoolean, true},
        {"I1", tpInteger, 0},          {"I2", tpInteger, 7},
        {"M1", tpMoney, "1.234,50"},   {"S1", tpString, ""},
        {"AUSENTE", tpMoney, 0},       {"AUSENTE", tpDate, QJsonValue::Null},
        {"AUSENTE", tpBoolean, false}, {"S1", tpDate, QJsonValue::Null},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.coluna);
        EXPECT_EQ(ValorCampoJSON(
                      q.get(), TDeDadosParaJSON(QString::fromLatin1(c.coluna), "X", c.tipo), true),
                  c.esperado);
    }
    // An empty value is not a money value: the build stops.
    EXPECT_THROW(ValorCampoJSON(q.get(), TDeDadosParaJSON("M2", "X", tpMoney), true), Exception);
}

// ---- Against the service ------------------------------------------------------------------

TEST_F(RegistroBoleto, TitlesOfThreeBanksAreIncludedQueriedAndPrintedAndTheirPdfsStored)
{
    // Must stand in the test body itself. Both the skip and the failure inside the macro return
    // from the function they are written in, so from a helper the test would carry on without a
    // service.
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    auto q = Titulos();
    // Given a collector, the client shows no dialog for these successes; Texto joins the lines
    // with line breaks and without one at the end.
    TMensagensPlugBoleto saida;
    Inclui(*q, &saida);
    EXPECT_EQ(saida.Texto(), QStringLiteral("Boleto com título nosso número 00031 foi incluído.\n"
                                            "Boleto com título nosso número 00032 foi incluído.\n"
                                            "Boleto com título nosso número 00033 foi incluído."));
    // The service lists the boletos in the order they arrived, so index i belongs to title i of
    // the table below.
    const QJsonArray guardados = peer.Boletos();
    ASSERT_EQ(guardados.size(), 3);
    const struct {
        int titulo;
        const char *banco, *tipo;
    } titulos[] = {{9001, "001", "PM"}, {9002, "237", "PA"}, {9003, "341", "PB"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titulos[i].titulo);
        // The id on the title must be the one the service gave out, not merely some text.
        EXPECT_EQ(Id(titulos[i].titulo), guardados[i][QStringLiteral("idintegracao")].toString());
        EXPECT_EQ(guardados[i][QStringLiteral("boleto")][QStringLiteral("CedenteContaCodigoBanco")],
                  QString::fromLatin1(titulos[i].banco));
        EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_REMESSA FROM ORLEX_FIN.TITULO_RECEBER WHERE"
                                       " SEQUENCIAL_TITULO_RECEBER = %1")
                            .arg(titulos[i].titulo))
                      .toString(),
                  QString::fromLatin1(titulos[i].tipo));
    }
    // What went: one boleto per request, valid against the schema, identified, UTF-8.
    const QJsonArray inclusoes =
        peer.Pedidos(QStringLiteral("registro"), QStringLiteral("/api/v1/boletos/lote"));
    // Three titles make three requests, so a refusal of one boleto does not concern the others.
    ASSERT_EQ(inclusoes.size(), 3);
    EXPECT_EQ(TPlugBoletoPeer::Valida(QStringLiteral("inclusao.schema.json"),
                                      Corpos(QStringLiteral("/api/v1/boletos/lote"))),
              QStringList({"ok", "ok", "ok"}));
    const QJsonObject cabecalhos = inclusoes[0][QStringLiteral("headers")].toObject();
    EXPECT_EQ(cabecalhos[QStringLiteral("cnpj-sh")], peer.CnpjSH());
    EXPECT_EQ(cabecalhos[QStringLiteral("token-sh")], peer.Token());
    // Comes from the query's CNPJ column; the default in the settings is a different number, which
    // would show up here.
    EXPECT_EQ(cabecalhos[QStringLiteral("cnpj-cedente")], QStringLiteral("11222333000181"));
    EXPECT_EQ(cabecalhos[QStringLiteral("content-type")],
              QStringLiteral("application/json; charset=utf-8"));
    // The caller is identified by the three headers above and by no standard authorization header.
    EXPECT_FALSE(cabecalhos.contains(QStringLiteral("authorization")));
    // One log row per registration.
    ASSERT_EQ(LogPlugBoleto().size(), 3u);
    // Rows follow the titles, so index 1 is title 9002.
    EXPECT_EQ(LogPlugBoleto()[1].Titulo, 9002);
    EXPECT_EQ(LogPlugBoleto()[1].Resultado, QStringLiteral("Sucesso"));
    EXPECT_EQ(LogPlugBoleto()[1].Mensagem,
              QStringLiteral("Boleto com título nosso número 00032 foi incluído."));
    // The log keeps the body as it was sent, an array even for one boleto, and the answer that
    // held the new id.
    EXPECT_TRUE(LogPlugBoleto()[1].Envio.startsWith(QStringLiteral("[{")));
    EXPECT_TRUE(LogPlugBoleto()[1].Retorno.contains(Id(9002)));

    // The status of a registered boleto; a second inclusion only asks for it.
    q->Close();
    // The ids were written to the table after this query was opened. Reopened, its rows carry
    // them, which the status query and the second inclusion need.
    q->Open();
    EXPECT_EQ(ConsultaSituacaoPlugBoleto(*q).situacao, QStringLiteral("EMITIDO"));
    EXPECT_EQ(ConsultaSituacaoPlugBoleto(*q).id_integracao, Id(9001));
    Inclui(*q);
    // Still three inclusions and three log rows: a title that already has a known id is neither
    // sent nor logged again.
    EXPECT_EQ(peer.Pedidos({}, QStringLiteral("/api/v1/boletos/lote")).size(), 3);
    EXPECT_EQ(LogPlugBoleto().size(), 3u);

    // Printed title by title: each PDF stored with its title under its name.
    ImprimeBoletoPlugBoleto(*q, QStringLiteral("FINANCEIRO"), QStringLiteral("TITULOS_RECEBER"),
                            QStringLiteral("Registro pelo serviço"));
    for (const auto &t : titulos) {
        SCOPED_TRACE(t.titulo);
        ASSERT_EQ(Boletos(t.titulo), 1);
        const QString onde = QStringLiteral(" FROM ORLEX_FIN.TITULO_RECEBER_BOLETO WHERE"
                                            " SEQUENCIAL_TITULO_RECEBER = %1")
                                 .arg(t.titulo);
        // The stored name is built from the day and the id. Both sides use the current date, so a
        // run across midnight could see two different days.
        EXPECT_EQ(Valor("SELECT NOME_ARQUIVO" + onde).toString(),
                  NomeArquivoBoletoPlugBoleto(Date(), Id(t.titulo)));
        EXPECT_TRUE(Valor("SELECT BOLETO_IMPRESSO" + onde).toByteArray().startsWith("%PDF-"));
        EXPECT_TRUE(
            Valor("SELECT BOLETO_IMPRESSO" + onde).toByteArray().contains(Id(t.titulo).toLatin1()));
        // The module FINANCEIRO is stored as origin M; a module the client does not map, such as
        // OUTRO further down, leaves the origin empty.
        EXPECT_EQ(Valor("SELECT ORIGEM" + onde).toString(), QStringLiteral("M"));
        EXPECT_EQ(Valor("SELECT JUSTIFICATIVA" + onde).toString(),
                  QStringLiteral("Registro pelo serviço"));
        EXPECT_EQ(Valor("SELECT USUARIO_CRIACAO" + onde).toString(), QStringLiteral("CAIXA1"));
    }
    // The amount makes a trip through the database as a floating-point number, hence the tolerance
    // of a tenth of a cent.
    EXPECT_NEAR(Valor(QStringLiteral("SELECT VALOR_BOLETO FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = 9003"))
                    .toDouble(),
                987654.32, 0.001);
    EXPECT_EQ(TPlugBoletoPeer::Valida(QStringLiteral("impressao.schema.json"),
                                      Corpos(QStringLiteral("/api/v1/boletos/impressao/lote"))),
              QStringList({"ok", "ok", "ok"}));
    // Three inclusions and three prints, one row each.
    EXPECT_EQ(LogPlugBoleto().size(), 6u);
    EXPECT_EQ(LogPlugBoleto().back().Resultado, QStringLiteral("Sucesso"));
    // For a print the log holds the address that was asked for, with the title's id at its end,
    // where an inclusion logs its body.
    EXPECT_TRUE(LogPlugBoleto().back().Envio.endsWith(QStringLiteral("?IdIntegracao=") + Id(9003)));
    // "TITULOS_RECEBER" adds a boleto; "E-DOC" replaces the title's boletos by one.
    ImprimeBoletoPlugBoleto(*q, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("TITULOS_RECEBER"),
                            QStringLiteral("Outra via"));
    // One from the first print and one from this.
    EXPECT_EQ(Boletos(9001), 2);
    ImprimeBoletoPlugBoleto(*q, QStringLiteral("OUTRO"), QStringLiteral("E-DOC"),
                            QStringLiteral("x"));
    // The two boletos from before give way to one.
    EXPECT_EQ(Boletos(9001), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT ORIGEM FROM ORLEX_FIN.TITULO_RECEBER_BOLETO WHERE"
                                   " SEQUENCIAL_TITULO_RECEBER = 9001"))
                  .toString(),
              QString());
    // A document kind that is neither of the two stores nothing, so the count stays at 1.
    ImprimeBoletoPlugBoleto(*q, QStringLiteral("FINANCEIRO"), QStringLiteral("NADA"), {});
    EXPECT_EQ(Boletos(9001), 1);

    // The batch: one PDF in the user's private folder, under a name of its own each run.
    const QString primeiro = ImprimeBoletosPlugBoletoLote(*q, QStringLiteral("Open"));
    // Same titles, other verb: the new name keeps the second run from overwriting a file that a
    // viewer may still have open.
    const QString segundo = ImprimeBoletosPlugBoletoLote(*q, QStringLiteral("Print"));
    EXPECT_NE(primeiro, segundo);
    for (const QString &arquivo : {primeiro, segundo}) {
        // PegaDiretorioTemp ends in a slash and absolutePath does not, so one is added before
        // comparing.
        EXPECT_EQ(QFileInfo(arquivo).absolutePath() + u'/', PegaDiretorioTemp());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.contains(Id(9001).toLatin1()) && pdf.contains(Id(9003).toLatin1()));
        // The PDFs hold customers' data, so neither the group nor other users may read the file.
        EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
    EXPECT_EQ(Entregues, QStringList({"open " + primeiro, "print " + segundo}));
    // The list still holds the single prints from above, so the last entry is the one to look at:
    // a batch sends the three ids in one request.
    const QJsonArray lotes = peer.Pedidos({}, QStringLiteral("/api/v1/boletos/impressao/lote"));
    EXPECT_EQ(QJsonDocument::fromJson(lotes.last()[QStringLiteral("body")].toString().toUtf8())
                  .object()[QStringLiteral("Boletos")]
                  .toArray()
                  .size(),
              3);
    // These files lie in the user's folder and not in the peer's temporary one, so nothing else in
    // the test removes them.
    QFile::remove(primeiro);
    QFile::remove(segundo);
}

// Where a request goes and for whom is decided by the open query, row by row, and not by the
// settings alone.
TEST_F(RegistroBoleto, TheModeAndTheBeneficiaryFollowTheQuerysColumns)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    // Not homologated: the sandbox (the peer's other server).
    auto q = Titulos(9001, 9001, 0);
    Inclui(*q);
    // Counting on both servers shows that the request went to the sandbox and that no second copy
    // went to production.
    EXPECT_EQ(peer.Pedidos(QStringLiteral("outro"), QStringLiteral("/api/v1/boletos/lote")).size(),
              1);
    EXPECT_EQ(
        peer.Pedidos(QStringLiteral("registro"), QStringLiteral("/api/v1/boletos/lote")).size(), 0);
    // No CNPJ column: the default beneficiary of the settings.
    auto sem = orlex::frame::NovaConsulta({QStringLiteral(
        "SELECT ID_INTEGRACAO_PLUGBOLETO id_integracao_plugboleto FROM ORLEX_FIN.TITULO_RECEBER"
        " WHERE SEQUENCIAL_TITULO_RECEBER = 9001")});
    // This query has no conta_homologada column either, and the request still goes to the sandbox,
    // as the check below on the "outro" server shows.
    sem->Open();
    EXPECT_EQ(ConsultaSituacaoPlugBoleto(*sem).situacao, QStringLiteral("EMITIDO"));
    const QJsonArray consultas = peer.Pedidos(
        QStringLiteral("outro"), QStringLiteral("/api/v1/boletos"), QStringLiteral("GET"));
    ASSERT_EQ(consultas.size(), 1);
    // The beneficiary differs from the company's number in the titles' query, so the header can
    // only have come from the settings.
    EXPECT_EQ(consultas[0][QStringLiteral("headers")][QStringLiteral("cnpj-cedente")],
              peer.CnpjCedentePadrao());
}

// The title's id and the service's records can disagree in two ways: an id the service does not
// know, and a boleto in the service whose id the title has lost. Both must end with the service's
// id on the title.
TEST_F(RegistroBoleto, AnIdTheServiceDoesNotKnowIsClearedAndTheBoletoRegisteredAgain)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'PERDIDO'"
            " WHERE SEQUENCIAL_TITULO_RECEBER = 9002");
    auto q = Titulos(9002, 9002);
    Inclui(*q);
    // The new id is compared with the old one and checked to be there, since a title merely
    // cleared would pass the first check alone.
    EXPECT_NE(Id(9002), QStringLiteral("PERDIDO"));
    EXPECT_FALSE(Id(9002).isEmpty());
    // The status query that found the id unknown leaves no row; the one row is the inclusion's.
    EXPECT_EQ(LogPlugBoleto().size(), 1u);
    // A boleto the service already holds under that nosso número: its id is stored, no failure.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL"
            " WHERE SEQUENCIAL_TITULO_RECEBER = 9002");
    // The id is taken from the service and not from the title, whose own copy has just been set to
    // NULL.
    const QString antes =
        TPlugBoletoPeer::Instancia().Boletos()[0][QStringLiteral("idintegracao")].toString();
    q->Close();
    q->Open();
    // The duplicate is refused by the service, yet nothing is raised, because the refusal lets the
    // client recover the id.
    EXPECT_EQ(Falha([&] { Inclui(*q); }), QString());
    EXPECT_EQ(Id(9002), antes);
    // The log still records the refusal as an error, with the name of the refused member first,
    // although the user is told of no failure.
    EXPECT_EQ(LogPlugBoleto().back().Resultado, QStringLiteral("Erro"));
    EXPECT_TRUE(
        LogPlugBoleto().back().Mensagem.startsWith(QStringLiteral("\"TituloNossoNumero\":")));
}

// Covers two kinds of refusal: a 400 that names the fields at fault and a 500 without usable
// content. The first is told title by title in a box, the second is gathered and raised when the
// inclusion ends.
TEST_F(RegistroBoleto, TheServicesRefusalsAreToldPerTitle)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    // 400 (mandatory field missing): a warning box per title, nothing raised at the end.
    Executa("UPDATE ORLEX_FIN.CONTA_CORRENTE SET NUMERO_CONTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE "
            "= 11");
    auto q = orlex::frame::NovaConsulta(SqlTitulos);
    {
        auto c = Titulos(9001, 9001);
        // Closed so that its SQL can be changed: the account number becomes a single blank, which
        // the service treats as a missing mandatory field.
        c->Close();
        c->SQL()->SetText(c->SQL()->Text().replace(QStringLiteral("TO_CHAR(CT.NUMERO_CONTA)"),
                                                   QStringLiteral("' '")));
        c->Open();
        // One box is expected and no exception. The inner check runs while the script is
        // answering, so both are tested in one run.
        const QStringList vistos =
            ComDialogos(1, [&] { EXPECT_EQ(Falha([&] { Inclui(*c); }), QString()); });
        EXPECT_EQ(vistos, QStringList(QStringLiteral(
                              " Boleto 00031 não Gerado, Verifique os campos Cedente Conta Número, "
                              "Cedente Código Banco e/ou Cedente Convenio Número. Campos "
                              "Obrigatórios.")));
        EXPECT_EQ(LogPlugBoleto().back().Resultado, QStringLiteral("Erro"));
        EXPECT_TRUE(LogPlugBoleto().back().Mensagem.contains(QStringLiteral("CedenteContaNumero")));
        // With a rich-text box: the two failure lines.
        c->Close();
        // The title still has no id after the refusal, so the same inclusion can be tried again
        // with a collector.
        c->Open();
        TMensagensPlugBoleto saida;
        Inclui(*c, &saida);
        // With a collector the refusal becomes two lines instead of a box; the first is marked as
        // a failure and names the title.
        ASSERT_EQ(saida.Linhas.size(), 2);
        EXPECT_TRUE(saida.Linhas[0].Falha);
        EXPECT_EQ(saida.Linhas[0].Texto,
                  QStringLiteral("Boleto com o título nosso número 00031 não foi incluído. "));
    }
    // A refused title keeps no id, so a later inclusion will send it again.
    EXPECT_TRUE(Id(9001).isEmpty());
    // 500: a failure line raised at the end; the log holds the answer's body.
    peer.Configurar(
        QJsonObject{{"failures", QJsonArray{QJsonObject{{"path", "/api/v1/boletos/lote"},
                                                        {"status", 500},
                                                        {"body", "indisponível"}}}}});
    auto d = Titulos(9002, 9002);
    // The text ends in a line break because the client gathers its failures line by line before
    // raising them.
    EXPECT_EQ(Falha([&] { Inclui(*d); }),
              QStringLiteral("Boleto com título nosso número 00032 não foi incluído: o serviço de "
                             "registro respondeu com o código 500.\n"));
    // The user reads the status code, the log keeps the service's own words.
    EXPECT_EQ(LogPlugBoleto().back().Mensagem, QStringLiteral("indisponível"));
    EXPECT_TRUE(Id(9002).isEmpty());
}

// The four cases are expired, near the end, without a date and without the column. The check comes
// before the first request, so an expired certificate leaves the service untouched.
TEST_F(RegistroBoleto, TheCertificateCheckStopsOrWarnsBeforeAnyRequest)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    // The time of day is cut off, so the differences below are whole days: today plus 5 gives
    // exactly the 5 days named in the warning.
    const double hoje = std::floor(double(Date()));
    auto vencido = Titulos(9001, 9001, 1, hoje - 1, 10);
    EXPECT_EQ(Falha([&] { Inclui(*vencido); }),
              QStringLiteral("O Certificado está Vencido desde ") + DateToStr(hoje - 1) +
                  QStringLiteral("! É necessário atualizá-lo na Plataforma PlugBoleto e também nos "
                                 "Parâmetros de Cobrança! "));
    // The list is empty because SetUp has reset it and the control calls do not appear in it.
    EXPECT_EQ(peer.Pedidos().size(), 0);
    // 5 days left against a notice of 10: the user is warned once and the inclusion goes on, as
    // the id below shows.
    auto perto = Titulos(9001, 9001, 1, hoje + 5, 10);
    const QStringList vistos = ComDialogos(1, [&] { Inclui(*perto); });
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(
        vistos[0].startsWith(QStringLiteral("Faltam 5 dias para o vencimento do Certificado!")));
    EXPECT_FALSE(Id(9001).isEmpty());
    // A date of zero counts as none given, so neither the warning nor the stop applies.
    auto semData = Titulos(9002, 9002, 1, 0, 10);
    EXPECT_EQ(ComDialogos(0, [&] { Inclui(*semData); }), QStringList());
    // A query that lacks the certificate columns is refused with the column's name, so it is not
    // mistaken for a certificate without a date.
    auto semColunas = orlex::frame::NovaConsulta({QStringLiteral("SELECT 1 X FROM DUAL")});
    semColunas->Open();
    EXPECT_EQ(Falha([&] { Inclui(*semColunas); }),
              QStringLiteral("Atenção! Campo [certificado_boleto_dias_aviso] não informado no "
                             "processo de Inclusão do PlugBoleto"));
}

// The id is cleared by its value and not by the open row, since several titles may carry the same
// boleto.
TEST_F(RegistroBoleto, ADiscardClearsTheIdOnEveryTitleThatHoldsIt)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    auto q = Titulos(9001, 9001);
    Inclui(*q);
    const QString id = Id(9001);
    // Gives title 9003 the id of title 9001. The open query holds 9001 alone, so 9003 can be
    // cleared only through the shared id.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = '%1'"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = 9003")
                .arg(id));
    DescartaBoletoPlugBoleto(*q, id);
    EXPECT_TRUE(Id(9001).isEmpty());
    EXPECT_TRUE(Id(9003).isEmpty());
    // The service keeps the discarded boleto and changes its situation; it does not drop it from
    // the list.
    EXPECT_EQ(TPlugBoletoPeer::Instancia().Boletos()[0][QStringLiteral("situacao")],
              QStringLiteral("DESCARTADO"));
    EXPECT_EQ(TPlugBoletoPeer::Valida(QStringLiteral("descarte.schema.json"),
                                      Corpos(QStringLiteral("/api/v1/boletos/descarta/lote"))),
              QStringList({"ok"}));
}

// Goes through the outcomes of a print that is not plain success. They differ in what happens to
// the id: a failed boleto loses it, so that the title can be registered again, whereas one that is
// still processing or rejected keeps it.
TEST_F(RegistroBoleto, APrintThatFailsOrIsStillProcessingStoresNoPdf)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    auto q = Titulos(9001, 9002);
    Inclui(*q);
    // Read before the print, because the print clears it, and the service is configured by this
    // id.
    const QString id1 = Id(9001);
    // "FALHA": the boleto discarded, its id cleared, the warning shown, the reason logged.
    peer.Configurar(QJsonObject{{"impressaoFalha", true},
                                {"motivos", QJsonObject{{id1, "CEP do sacado inválido"}}}});
    q->Close();
    q->Open();
    // Two titles, two boxes.
    QStringList vistos = ComDialogos(2, [&] {
        ImprimeBoletoPlugBoleto(*q, QStringLiteral("FINANCEIRO"), QStringLiteral("E-DOC"), {});
    });
    EXPECT_EQ(vistos, QStringList(2, QStringLiteral("Atenção! Boleto em situação de Falha, por "
                                                    "favor, verifique os dados do título.")));
    EXPECT_TRUE(Id(9001).isEmpty());
    EXPECT_EQ(Boletos(9001), 0);
    // At least the two inclusions and a row for each of the two failed prints; index 2 is the
    // first print, that of title 9001, for which the reason was set.
    ASSERT_GE(LogPlugBoleto().size(), 4u);
    EXPECT_EQ(LogPlugBoleto()[2].Resultado, QStringLiteral("Erro"));
    EXPECT_TRUE(LogPlugBoleto()[2].Mensagem.contains(QStringLiteral("CEP do sacado inválido")));
    // Still being made after the one wait: the user is told to print again, nothing stored.
    peer.Reiniciar(QJsonObject{{"processando", true}, {"pdfPronto", false}});
    // The reset has emptied the service, so a title not used so far in this test is registered for
    // the remaining cases.
    auto r = Titulos(9003, 9003);
    Inclui(*r);
    // Reopened so that the row has the id the inclusion has just stored; without it the print
    // would skip the title.
    r->Close();
    r->Open();
    vistos = ComDialogos(1, [&] {
        ImprimeBoletoPlugBoleto(*r, QStringLiteral("FINANCEIRO"), QStringLiteral("E-DOC"), {});
    });
    EXPECT_EQ(vistos, QStringList(QStringLiteral("O boleto ainda está em processamento no serviço "
                                                 "de registro: imprima-o novamente em alguns "
                                                 "instantes.")));
    // The user is asked to try again, and no empty or partial PDF is left on the title.
    EXPECT_EQ(Boletos(9003), 0);
    // Processing but ready: printed and stored, the log says so.
    peer.Configurar(QJsonObject{{"pdfPronto", true}});
    // The service still reports the boleto as processing, since that setting was not taken back,
    // but the PDF can now be fetched.
    ImprimeBoletoPlugBoleto(*r, QStringLiteral("FINANCEIRO"), QStringLiteral("E-DOC"), {});
    EXPECT_EQ(Boletos(9003), 1);
    EXPECT_EQ(LogPlugBoleto().back().Resultado, QStringLiteral("Sucesso"));
    // The result is a success; the message alone tells that the service had not finished.
    EXPECT_EQ(LogPlugBoleto().back().Mensagem, QStringLiteral("Impressão em processamento"));
    // A situation the filter keeps out: neither printed nor discarded.
    peer.Configurar(QJsonObject{{"situacoes", QJsonObject{{Id(9003), "REJEITADO"}}}});
    vistos = ComDialogos(1, [&] {
        ImprimeBoletoPlugBoleto(*r, QStringLiteral("FINANCEIRO"), QStringLiteral("TITULOS_RECEBER"),
                                {});
    });
    ASSERT_EQ(vistos.size(), 1);
    // The box names the situation, so the user learns why nothing was printed.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("REJEITADO")));
    // The PDF from the print before is untouched, and the id stays on the title.
    EXPECT_EQ(Boletos(9003), 1);
    EXPECT_FALSE(Id(9003).isEmpty());
    // A title without an id: no request, no log row.
    const size_t linhas = LogPlugBoleto().size();
    // Counts are taken beforehand, because the log and the request list already hold the entries
    // of the earlier cases.
    const int pedidos = peer.Pedidos().size();
    // Without a WHERE on purpose: the reopened query must find no id at all.
    Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL");
    r->Close();
    r->Open();
    ImprimeBoletoPlugBoleto(*r, QStringLiteral("FINANCEIRO"), QStringLiteral("E-DOC"), {});
    EXPECT_EQ(LogPlugBoleto().size(), linhas);
    EXPECT_EQ(peer.Pedidos().size(), pedidos);
}

// Runs the same five troubles twice, first on the inclusion and then on the download of the PDF.
// The way of telling differs: an inclusion raises the text, a print shows it in a box. Neither may
// leave an id or a PDF behind.
TEST_F(RegistroBoleto, TheTransportsRefusalsAreToldInPortugueseAndStoreNothing)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    const struct {
        const char *nome;
        // What the service is told to do; ajustes is what the client is told, and a case may need
        // either or both. The oversized answer is 300000 against a limit of 100000, and the slow
        // one takes 3000 ms against a limit of 700. The order of the cases matters, because a loop
        // below picks them by index.
        QJsonObject servico;
        QList<QPair<QString, QString>> ajustes;
        const char *trecho;
    } casos[] = {
        {"certificado de outra autoridade",
         {},
         {{"arquivo_ca", peer.Arquivo("outra-ca.pem")}},
         "o certificado do servidor não é confiável"},
        {"redirecionamento para http",
         {{"redirects",
           QJsonArray{QJsonObject{{"path", "/api/v1/boletos/lote"}, {"to", "texto"}}}}},
         {},
         "Redirecionamento recusado"},
        {"resposta grande demais",
         {{"huge", QJsonObject{{"/api/v1/boletos/lote", 300000}}}},
         {{"tamanho_maximo_resposta", "100000"}},
         "a resposta passou do tamanho aceito"},
        {"tempo esgotado",
         {{"slowMs", QJsonObject{{"/api/v1/boletos/lote", 3000}}}},
         {{"tempo_total_ms", "700"}},
         "não respondeu dentro do tempo limite"},
        {"JSON malformado",
         {{"malformed", QJsonArray{"/api/v1/boletos/lote"}}},
         {},
         "não é um objeto JSON"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Ajustes rebuilds the file from the defaults, so the previous case's limits are gone
        // before this case's apply.
        peer.Ajustes(c.ajustes);
        peer.Reiniciar(c.servico);
        // Emptied for each case, so that the single row checked below is this one's.
        LogPlugBoleto().clear();
        auto q = Titulos(9001, 9001);
        const QString falha = Falha([&] { Inclui(*q); });
        EXPECT_TRUE(falha.contains(QString::fromUtf8(c.trecho))) << falha.toStdString();
        EXPECT_TRUE(Id(9001).isEmpty());
        EXPECT_EQ(Boletos(9001), 0);
        ASSERT_EQ(LogPlugBoleto().size(), 1u);
        EXPECT_EQ(LogPlugBoleto()[0].Resultado, QStringLiteral("Erro"));
        // The log must hold the very text that was raised, which also brings it under the token
        // search of TearDown.
        EXPECT_EQ(LogPlugBoleto()[0].Mensagem, falha);
    }
    // Where the request may have reached the service, the title's situation there is unknown.
    for (int i : {2, 3, 4}) {
        // 2, 3 and 4 are the oversized answer, the time-out and the malformed JSON. In these the
        // service may have registered the boleto although the client got no usable answer, so the
        // text sends the user to check there.
        peer.Ajustes(casos[i].ajustes);
        peer.Reiniciar(casos[i].servico);
        auto q = Titulos(9001, 9001);
        EXPECT_TRUE(Falha([&] { Inclui(*q); })
                        .contains(QStringLiteral("A situação do registro é desconhecida: verifique "
                                                 "no serviço de registro")))
            << casos[i].nome;
    }
    // The same refusals while printing: told, nothing stored.
    peer.Ajustes();
    // Settings and service are healthy again, so the title gets a real id and the print cases
    // below have something to print.
    peer.Reiniciar();
    auto q = Titulos(9001, 9001);
    Inclui(*q);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case names the inclusion's path; this copy moves the same trouble to the path the
        // PDF is fetched from, so the table of cases need not be written twice.
        QJsonObject servico;
        for (auto it = c.servico.begin(); it != c.servico.end(); ++it) {
            // The same trouble on the download of the PDF.
            QJsonValue v = it.value();
            // The path is a key in some cases (huge, slowMs) and a value in others (redirects,
            // malformed). Replacing it in the JSON text catches both without taking the structure
            // apart.
            QString texto =
                QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray())
                                                            : QJsonDocument(v.toObject()))
                                      .toJson());
            texto.replace(QStringLiteral("/api/v1/boletos/lote"),
                          QStringLiteral("/api/v1/boletos/impressao/lote/"));
            const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8());
            // Put back in the form it came in, a list or an object, because the service expects
            // one or the other by member.
            servico.insert(it.key(), d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object()));
        }
        peer.Ajustes(c.ajustes);
        // Configurar and not Reiniciar: a reset would make the service forget the boleto
        // registered above.
        peer.Configurar(servico);
        q->Close();
        q->Open();
        const QStringList vistos = ComDialogos(1, [&] {
            ImprimeBoletoPlugBoleto(*q, QStringLiteral("FINANCEIRO"), QStringLiteral("E-DOC"), {});
        });
        ASSERT_EQ(vistos.size(), 1);
        // The document is judged as a PDF and not as JSON, so a malformed body gives another text
        // here than in the inclusion.
        const QString trecho = QString::fromUtf8(c.trecho) == u"não é um objeto JSON"
                                   ? QStringLiteral("o documento recebido não é um PDF")
                                   : QString::fromUtf8(c.trecho);
        EXPECT_TRUE(vistos[0].contains(trecho)) << vistos[0].toStdString();
        EXPECT_EQ(Boletos(9001), 0);
        // Configurar changes just the members it is given, so the four troubles are emptied one by
        // one; otherwise the next case would meet this one's as well.
        peer.Configurar(QJsonObject{{"redirects", QJsonArray()},
                                    {"huge", QJsonObject()},
                                    {"slowMs", QJsonObject()},
                                    {"malformed", QJsonArray()}});
    }
}

// The identification headers belong to the server they were meant for. After a redirect to another
// origin the request may go on, but without them.
TEST_F(RegistroBoleto, ARedirectToAnotherOriginLeavesTheIdentificationBehind)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    auto q = Titulos(9001, 9001);
    // Registered before the redirect is set up, so the title has an id to ask about; the redirect
    // applies to the GET on one server alone.
    Inclui(*q);
    peer.Configurar(QJsonObject{{"redirects", QJsonArray{QJsonObject{{"path", "/api/v1/boletos"},
                                                                     {"method", "GET"},
                                                                     {"server", "registro"},
                                                                     {"to", "outro"}}}}});
    q->Close();
    q->Open();
    // The other origin does not know the caller: it refuses, and the refusal is told.
    const QString falha = Falha([&] { ConsultaSituacaoPlugBoleto(*q); });
    // The 401 comes from the second server, which shows that the redirect was followed and that
    // the client does not hide the refusal.
    EXPECT_TRUE(falha.contains(QStringLiteral("401"))) << falha.toStdString();
    const QJsonArray chegados = peer.Pedidos(
        QStringLiteral("outro"), QStringLiteral("/api/v1/boletos"), QStringLiteral("GET"));
    // Exactly one request arrived, so the two absences checked below are those of a real request
    // and not of an empty list.
    ASSERT_EQ(chegados.size(), 1);
    const QJsonObject cabecalhos = chegados[0][QStringLiteral("headers")].toObject();
    EXPECT_FALSE(cabecalhos.contains(QStringLiteral("token-sh")));
    EXPECT_FALSE(cabecalhos.contains(QStringLiteral("cnpj-sh")));
}

// A call to the service blocks its caller but must keep the event loop running, or the window
// would freeze for as long as the service takes.
TEST_F(RegistroBoleto, TheScreenKeepsPaintingWhileACallWaitsForTheService)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    auto q = Titulos(9001, 9001);
    Inclui(*q);
    // 600 ms is long enough for the 50 ms timer to fall due during the call and far below the 8000
    // ms limit, so the delay does not become a time-out.
    TPlugBoletoPeer::Instancia().Configurar(
        QJsonObject{{"slowMs", QJsonObject{{"/api/v1/boletos", 600}}}});
    q->Close();
    q->Open();
    // A timer due during the call fires before the call returns: the event loop ran.
    bool disparou = false;
    // The test runs no event loop of its own between here and the check, so the flag can only be
    // set from inside the call.
    QTimer::singleShot(50, [&] { disparou = true; });
    const tplugBoleto situacao = ConsultaSituacaoPlugBoleto(*q);
    EXPECT_TRUE(disparou);
    // The answer must still arrive whole after other events were handled in between.
    EXPECT_EQ(situacao.situacao, QStringLiteral("EMITIDO"));
}

TEST_F(RegistroBoleto, TheReceivableTitleScreensReachTheRegisteredClient)
{
    // Emptied first, so that a registration left from elsewhere in the program cannot make the
    // test pass.
    orlex::banking::RegistroBoletoApiRegistrado() = {};
    orlex::banking::RegistraRegistroBoletoApi();
    ASSERT_TRUE(bool(orlex::banking::RegistroBoletoApiRegistrado()));
    // The slot holds a function that makes the client; being set is not enough, it must also
    // return an object.
    EXPECT_NE(orlex::banking::RegistroBoletoApiRegistrado()(), nullptr);
}

// Runs the fuzzer's entry as an ordinary test, so the rule it checks holds in each test run and
// not only under the fuzzer. The cases after the loop fix what the readers return for two known
// answers.
TEST(RespostasPlugBoleto, TheAnswerReadersAnswerOrRaiseWithAMessageOnTheFuzzSeedsAndTheirCuts)
{
    const QDir sementes(
        orlex::test::SourcePath(QStringLiteral("tests/banking/registration/fuzz-seeds")));
    const QStringList nomes = sementes.entryList(QDir::Files);
    // A wrong path would give an empty list, and the loop would then pass without testing
    // anything.
    ASSERT_FALSE(nomes.isEmpty());
    for (const QString &nome : nomes) {
        QFile f(sementes.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray semente = f.readAll();
        // From the empty text up to and including the whole seed, since an answer may break off at
        // any byte. A reader that raises without a message stops the whole program at a trap
        // instead of failing this test alone.
        for (qsizetype corte = 0; corte <= semente.size(); ++corte)
            LeRespostasPlugBoletoParaFuzzing(reinterpret_cast<const uint8_t *>(semente.constData()),
                                             size_t(corte));
    }
    const QJsonObject falha =
        QJsonDocument::fromJson(
            R"({"_dados":{"_sucesso":[],"_falha":[{"_erro":{"erros":{"TituloValor":"Valor inválido","SacadoNome":"obrigatório"}},"_dados":{}}]}})")
            .object();
    // An empty _sucesso list with an entry in _falha counts as an error, and the empty _dados
    // inside it gives an empty id, not an exception.
    EXPECT_EQ(PegaResultadoInclusao(falha), QStringLiteral("ERRO"));
    EXPECT_EQ(PegaIdIntegracaoFalha(falha), QString());
    // The errors come out in the order of their names, because QJsonObject keeps its keys sorted:
    // SacadoNome is first here although TituloValor comes first in the answer.
    EXPECT_EQ(PegaErrosInclusao(falha),
              QStringLiteral("\"SacadoNome\":\"obrigatório\",\"TituloValor\":\"Valor inválido\""));
    EXPECT_EQ(PegaProtocoloImpressao(R"({"_dados":{"protocolo":"PR9"}})"), QStringLiteral("PR9"));
    try {
        PegaProtocoloImpressao(R"({"_status":"erro"})");
        // Reached only if the reader returned without raising, which must count as a failure.
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Atenção boleto não processado! Objeto _dados não encontrado"));
    }
}

// The id comes from the service's answer and ends up in a file name, so just its last path
// component is used.
TEST(NomeArquivoPlugBoleto, TheStoredNameTakesTheDateAndTheBaseNameOfTheId)
{
    // A fixed day, so the expected names can be written out; the date appears as day, month and
    // year with hyphens, since slashes would be read as folders.
    const TDateTime dia = EncodeDate(2026, 12, 14);
    EXPECT_EQ(NomeArquivoBoletoPlugBoleto(dia, QStringLiteral("ABC123")),
              QStringLiteral("pb_14-12-2026_ABC123.pdf"));
    // The directories in front are dropped and x remains.
    EXPECT_EQ(NomeArquivoBoletoPlugBoleto(dia, QStringLiteral("../../etc/x")),
              QStringLiteral("pb_14-12-2026_x.pdf"));
    // A backslash separates as well. The last part is then "..", which is no usable name, so the
    // word boleto takes its place.
    EXPECT_EQ(NomeArquivoBoletoPlugBoleto(dia, QStringLiteral("a\\b\\..")),
              QStringLiteral("pb_14-12-2026_boleto.pdf"));
}

} // namespace
