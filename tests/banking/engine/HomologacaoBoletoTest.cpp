// The boleto homologation check on the suite's database (with ORLEX_TEST_ENGINE=postgresql on a
// database of its own on the server): the key stored scrambled while in homologation, a changed
// setting told from an unchanged one once homologated, the count divergence, the versions, and
// the divergence rows private to the session that found them.
#include "banking/engine/HomologacaoBoleto.h"

#include "frame/U_Funcoes_String.h"
#include "platform/db/DBTables.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orlex::banking;

namespace {

// The whole text of the dialog is compared, accents and punctuation included, so a reworded
// message in the engine has to be changed here too.
const QString Advertencia = QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!");
const QString QuantidadeAlterada =
    QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!");

// One row of the divergence table without its identifying columns; Divergencias() checks the title
// and species of each row itself and returns only what the cases compare.
struct Divergencia {
    QString Campo, Antigo, Novo;
    bool operator==(const Divergencia &o) const
    {
        return Campo == o.Campo && Antigo == o.Antigo && Novo == o.Novo;
    }
};

// Lets gtest print field, old and new value when a comparison fails. It has to stay in the
// namespace of Divergencia to be found by argument-dependent lookup.
std::ostream &operator<<(std::ostream &os, const Divergencia &d)
{
    return os << d.Campo.toStdString() << ": " << d.Antigo.toStdString() << " -> "
              << d.Novo.toStdString();
}

class HomologacaoBoleto : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp and gtest skips the test body, so no test runs on a
        // suite without its directory.
        ASSERT_TRUE(Pasta.isValid());
        Suite = std::make_unique<orlex::test::SuiteOnEngine>(Pasta.filePath("suite.db"));
        Sessao = Suite->Connection();
        // The check writes this user into the history row and beside the stored key, where the
        // tests look for it.
        Sessao->Context().User = QStringLiteral("CAIXA1");
        // The check receives no connection: the engine functions and the TQuery objects of the
        // last test work on the session held under this name. Swapping the handle therefore swaps
        // the session they see.
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // account 12 in homologation for species 3, account 40 homologated for species 3
        Executa("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, "
                "SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA) VALUES (1, 12, 3)");
        Titulo = TituloPadrao();
    }
    void TearDown() override
    {
        // Let go in the reverse order of SetUp: first the database object drops the session, then
        // the fixture does, and the suite that gave it goes last.
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
    }

    static TituloHomologacao TituloPadrao()
    {
        TituloHomologacao t;
        t.SequencialTituloReceber = QStringLiteral("5001");
        t.SeqContaCorrenteDefault = QStringLiteral("12");
        t.IdEspecieCobranca = QStringLiteral("3");
        // Each position gets its own text, v0, v1 and so on, so a part that lands in the wrong
        // place of the key shows at once. The positions fed by the observation, the agency post
        // and the agency data do not show their v text in the key.
        for (size_t i = 0; i < t.Partes.size(); ++i)
            t.Partes[i] = QStringLiteral("v%1").arg(i);
        t.Partes[8] = QStringLiteral("109");
        t.Partes[44].clear(); // no correspondent account
        t.ObservacaoBoleto = QStringLiteral("Após o vencimento cobrar mora de R$ 0,33 ao dia");
        t.PostoAgencia = QStringLiteral("01");
        // One value that already carries its own bars: it splits into 293, 1, two empty parts,
        // 1328 and 4, which fill positions 46 to 51 of the key.
        t.DadosAgenciaBoleto = QStringLiteral("293|1|||1328|4");
        return t;
    }
    void Executa(const char *sql) { Sessao->Execute(QString::fromUtf8(sql), {}); }
    // First column of the first row. With no row the result is an invalid QVariant, for which
    // isNull() is true as well, so a null result alone does not prove that the row exists.
    QVariant Valor(const QString &sql)
    {
        auto s = Sessao->Prepare(sql);
        if (!s->Step())
            return QVariant();
        return s->Value(0);
    }
    // Reads through Sessao whatever handle Base holds at the moment. It expects rows of title 5001
    // and species 3, so it suits only checks made on Titulo or on a copy that keeps both.
    std::vector<Divergencia> Divergencias()
    {
        std::vector<Divergencia> lidas;
        auto s = Sessao->Prepare(QStringLiteral(
            "SELECT CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO, SEQUENCIAL_CONTA_CORRENTE, "
            "ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER"
            " FROM ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
        while (s->Step()) {
            lidas.push_back({s->ValueText(0), s->ValueText(1), s->ValueText(2)});
            EXPECT_EQ(s->Value(5).toInt(), Titulo.SequencialTituloReceber.toInt());
            EXPECT_EQ(s->Value(4).toInt(), 3);
        }
        return lidas;
    }
    // Runs the check, answering the dialogs expected; the texts shown.
    std::vector<QString> Verifica(const TituloHomologacao &titulo, int dialogos = 0)
    {
        orlex::test::TUiScript script;
        // The answers are queued before the check runs, as it opens its dialogs while running.
        // Zero means the caller expects none.
        for (int i = 0; i < dialogos; ++i)
            script.Answer(IDOK);
        VerificaHomologacaoBoleto(titulo);
        std::vector<QString> textos;
        for (const auto &d : script.Shown())
            textos.push_back(d.Request.Text);
        return textos;
    }
    // Stores the key of the standard title and marks the row homologated.
    void Homologa()
    {
        // The key has to be stored before the flag is set, because a homologated row no longer
        // receives one. The update has no WHERE and marks every row of the table.
        Verifica(Titulo, 1);
        Executa("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1");
    }

    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    TituloHomologacao Titulo;
};

// The 53 values become 58 parts because the agency data is a single value holding six: 53 - 1 + 6
// = 58.
TEST_F(HomologacaoBoleto, KeyJoinsTheFiftyThreeValuesIntoFiftyEightParts)
{
    const QString chave = MontaChaveHomologacao(Titulo);
    const QStringList partes = chave.split(u'|');
    ASSERT_EQ(partes.size(), PartesChaveHomologacao);
    EXPECT_EQ(partes[0], "v0");
    EXPECT_EQ(partes[41], "v41");
    // The observation takes position 42, not the v42 that the standard title put in Partes; the
    // same goes for the agency post at 43.
    EXPECT_EQ(partes[42], Titulo.ObservacaoBoleto);
    EXPECT_EQ(partes[43], "01");
    EXPECT_EQ(partes[44], "");
    EXPECT_EQ(partes.mid(46, 6), QStringList({"293", "1", "", "", "1328", "4"}));
    EXPECT_EQ(partes[52], "v52");
    EXPECT_EQ(partes[57], "v57");
    // Positions 44 and 50 share a label, so the field name in a divergence row does not by itself
    // tell which of the two changed.
    EXPECT_EQ(RotulosChaveHomologacao()[44], RotulosChaveHomologacao()[50]);
}

TEST_F(HomologacaoBoleto, AnAccountWithoutHomologationWritesNothingAndEmptiesTheDivergences)
{
    // A leftover row of an earlier check. It must disappear even though the next check finds no
    // homologation to compare with.
    Executa("INSERT INTO ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (CAMPO_ALTERADO) "
            "VALUES ('da verificação anterior')");
    TituloHomologacao outra = Titulo;
    // No homologation row exists for account 99; the row of account 12 has to stay without a key.
    outra.SeqContaCorrenteDefault = QStringLiteral("99");
    EXPECT_TRUE(Verifica(outra).empty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_HOMOLOGACAO")).toInt(),
              0);
    EXPECT_TRUE(
        Valor(QStringLiteral("SELECT CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO")).isNull());

    TituloHomologacao semTitulo;
    semTitulo.TemTitulo = false;
    EXPECT_TRUE(Verifica(semTitulo).empty());
}

TEST_F(HomologacaoBoleto, InHomologationEachBoletoStoresTheScrambledKeyAndWarns)
{
    // Two rounds show that each check adds a history row, 1 and then 2, while the homologation
    // itself stays in its single row.
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_EQ(Verifica(Titulo, 1), std::vector<QString>{Advertencia});
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_HOMOLOGACAO "
                                       "WHERE TIPO = 'B' AND SEQUENCIAL_TITULO_RECEBER = 5001 AND "
                                       "SEQUENCIAL_CONTA_CORRENTE = 12 AND ID_ESPECIE_COBRANCA = 3"
                                       " AND USUARIO = 'CAIXA1' AND DATA IS NOT NULL"))
                      .toInt(),
                  vez);
    }
    auto s = Sessao->Prepare(QStringLiteral(
        "SELECT CHAVE_BOLETO, HOMOLOGADO, VERSAO_CHAVE_BOLETO, USUARIO_CHAVE_BOLETO, "
        "DATA_CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO"));
    ASSERT_TRUE(s->Step());
    const QString gravada = s->ValueText(0);
    EXPECT_NE(gravada, MontaChaveHomologacao(Titulo));
    // Scrambling has to be reversible: the stored text differs from the key, yet mode D gives the
    // key back in full, which the later comparison depends on.
    EXPECT_EQ(CriptografaTexto(QStringLiteral("D"), gravada, QString()),
              MontaChaveHomologacao(Titulo));
    // Storing a key does not homologate the account. The flag stays 0, which is why the second
    // round could store and warn again.
    EXPECT_EQ(s->Value(1).toInt(), 0);
    EXPECT_EQ(s->Value(2).toInt(), 1);
    EXPECT_EQ(s->ValueText(3), "CAIXA1");
    EXPECT_FALSE(s->Value(4).isNull());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
}

TEST_F(HomologacaoBoleto, HomologatedTellsAChangedSettingFromAnUnchangedOne)
{
    Homologa();
    EXPECT_TRUE(Verifica(Titulo).empty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());

    // Muda edits a copy of the standard title. Esperada holds the value from the stored key as the
    // old one and the value from the edited title as the new one.
    struct Caso {
        const char *Nome;
        std::function<void(TituloHomologacao &)> Muda;
        Divergencia Esperada;
    };
    const std::vector<Caso> casos{
        {"observation reworded",
         [](TituloHomologacao &t) {
             // The line break is dropped without leaving a space, so "cobrar" and "mora" come out
             // joined in the expected value.
             t.ObservacaoBoleto = QStringLiteral("Após o vencimento cobrar\r\nmora diária");
         },
         {QStringLiteral("Observação"),
          QStringLiteral("Após o vencimento cobrar mora de R$ 0,33 ao dia"),
          QStringLiteral("Após o vencimento cobrarmora diária")}},
        {"agency check digit",
         [](TituloHomologacao &t) { t.DadosAgenciaBoleto = QStringLiteral("293|7|||1328|4"); },
         {QStringLiteral("Dígito Agência Default"), QStringLiteral("1"), QStringLiteral("7")}},
        {"document number rule",
         [](TituloHomologacao &t) { t.Partes[0] = QStringLiteral("N"); },
         {QStringLiteral("Número Documento"), QStringLiteral("v0"), QStringLiteral("N")}},
        {"wallet",
         [](TituloHomologacao &t) { t.Partes[8] = QStringLiteral("112"); },
         {QStringLiteral("Carteira"), QStringLiteral("109"), QStringLiteral("112")}},
        {"delivery receipt of the financial parameters",
         [](TituloHomologacao &t) { t.Partes[41] = QStringLiteral("1"); },
         {QStringLiteral("Imprime Comprovante Entrega"), QStringLiteral("v41"),
          QStringLiteral("1")}},
        {"agency post",
         [](TituloHomologacao &t) { t.PostoAgencia = QStringLiteral("02"); },
         {QStringLiteral("Posto Agência"), QStringLiteral("01"), QStringLiteral("02")}},
        {"abatement of the sales parameters",
         [](TituloHomologacao &t) { t.Partes[52] = QString(); },
         {QStringLiteral("Desconto Abatimento Boleto"), QStringLiteral("v52"), QString()}},
        {"range warning switch",
         [](TituloHomologacao &t) { t.Partes[57] = QStringLiteral("0"); },
         {QStringLiteral("Exibir Aviso de Término da Faixa"), QStringLiteral("v57"),
          QStringLiteral("0")}},
        {"case of a letter",
         [](TituloHomologacao &t) { t.Partes[11] = QStringLiteral("V11"); },
         {QStringLiteral("Nome Cedente"), QStringLiteral("v11"), QStringLiteral("V11")}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Each case starts again from the homologated title. Since exactly one row is expected, a
        // row left by the previous case would fail the comparison, which also shows that each
        // check replaces the earlier divergences.
        TituloHomologacao mudado = Titulo;
        caso.Muda(mudado);
        // A changed setting opens no dialog; it is only written to the table. Dialogs belong to
        // the homologation warning and to a change in the count.
        EXPECT_TRUE(Verifica(mudado).empty());
        EXPECT_TRUE(ExisteDivergenciaHomologacao());
        EXPECT_EQ(Divergencias(), std::vector<Divergencia>{caso.Esperada});
    }
    // back to the homologated settings: the next check empties the table
    Verifica(Titulo);
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    // a homologated row is never rewritten
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_HOMOLOGACAO")).toInt(),
              1);
}

TEST_F(HomologacaoBoleto, TwoChangesAreWrittenInTheOrderOfTheKey)
{
    Homologa();
    TituloHomologacao mudado = Titulo;
    // Position 55 is changed before position 3, so the expected order can come only from the key
    // and not from the order of the assignments.
    mudado.Partes[55] = QStringLiteral("9");
    mudado.Partes[3] = QStringLiteral("5,00");
    Verifica(mudado);
    auto s = Sessao->Prepare(
        QStringLiteral("SELECT CAMPO_ALTERADO FROM ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
    std::vector<QString> campos;
    while (s->Step())
        campos.push_back(s->ValueText(0));
    EXPECT_EQ(campos, (std::vector<QString>{QStringLiteral("Valor Mínimo Boleto"),
                                            QStringLiteral("Prefixo/Código Convenio")}));
}

// The recorded count is that of the bars, one less than the parts: 58 parts give 57, and a bar
// inside the observation makes it 58. A stored key that is missing or unreadable counts as -1.
TEST_F(HomologacaoBoleto, ACountChangeIsRecordedAndAnnounced)
{
    Homologa();
    struct Caso {
        const char *Nome;
        std::function<void()> Prepara;
        TituloHomologacao Titulo;
        Divergencia Esperada;
    };
    TituloHomologacao barra = Titulo;
    barra.ObservacaoBoleto = QStringLiteral("Juros | multa");
    const QString campo = QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE");
    // The order matters: the first case needs the key stored by Homologa(), and the other two
    // overwrite it.
    const std::vector<Caso> casos{
        {"observation holding a bar", [] {}, barra, {campo, "57", "58"}},
        {"no stored key",
         [this] { Executa("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = NULL"); },
         Titulo,
         {campo, "-1", "57"}},
        {"a stored key that does not read back",
         [this] { Executa("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = 'XYZ'"); },
         Titulo,
         {campo, "-1", "57"}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        caso.Prepara();
        // One row is expected even in the first case, where the observation changed too: with
        // different counts the fields are not compared one by one.
        EXPECT_EQ(Verifica(caso.Titulo, 1), std::vector<QString>{QuantidadeAlterada});
        EXPECT_EQ(Divergencias(), std::vector<Divergencia>{caso.Esperada});
    }
}

TEST_F(HomologacaoBoleto, AKeyWrittenWithAnotherFixedKeyDoesNotMatch)
{
    Homologa();
    // The stored key was scrambled under the previous fixed key, so under this one it no longer
    // reads back as the key of the same title.
    orlex::frame::SetChaveFixaTexto(QStringLiteral("outra chave fixa da instalação"));
    Verifica(Titulo, 1);
    // Put back before the next check, which must match again: the failed comparison left the
    // stored key as it was. SetUp does not reset this setting, so leaving it changed would reach
    // the tests that follow.
    orlex::frame::SetChaveFixaTexto(QString());
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
    Verifica(Titulo);
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
}

TEST_F(HomologacaoBoleto, TheCorrespondentAccountGovernsTheHomologation)
{
    Executa("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, "
            "SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO) VALUES (2, 40, 3, 0)");
    TituloHomologacao correspondente = Titulo;
    // The correspondent account travels twice, as a field of its own and as part 44 of the key;
    // both are set so that the title agrees with itself.
    correspondente.SeqContaCorrespondente = QStringLiteral("40");
    correspondente.Partes[44] = QStringLiteral("40");
    EXPECT_EQ(Verifica(correspondente, 1), std::vector<QString>{Advertencia});
    EXPECT_FALSE(Valor(QStringLiteral("SELECT CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO WHERE "
                                      "ID_HOMOLOGACAO_BOLETO = 2"))
                     .isNull());
    // Account 12 is still the default account of the title and has its own row in homologation,
    // yet that row gets no key: the correspondent account takes its place.
    EXPECT_TRUE(Valor(QStringLiteral("SELECT CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO WHERE "
                                     "ID_HOMOLOGACAO_BOLETO = 1"))
                    .isNull());
}

TEST_F(HomologacaoBoleto, AnUnknownVersionBuildsNoKey)
{
    Executa("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = 'AB12', "
            "VERSAO_CHAVE_BOLETO = 2");
    // The warning still appears, but the old key is replaced by NULL, as no key can be built for
    // version 2. The version itself is kept.
    EXPECT_EQ(Verifica(Titulo, 1), std::vector<QString>{Advertencia});
    EXPECT_TRUE(
        Valor(QStringLiteral("SELECT CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO")).isNull());
    EXPECT_EQ(Valor(QStringLiteral("SELECT VERSAO_CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO"))
                  .toInt(),
              2);

    // The stored key is NULL by now. Under version 1 that gives a count divergence of -1 against
    // 57; under an unknown version the check stays silent and records nothing.
    Executa("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1");
    EXPECT_TRUE(Verifica(Titulo).empty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
}

TEST_F(HomologacaoBoleto, TheDivergencesOfOneSessionAreNotSeenByAnother)
{
    Homologa();
    TituloHomologacao mudado = Titulo;
    mudado.Partes[0] = QStringLiteral("N");
    Verifica(mudado);
    ASSERT_TRUE(ExisteDivergenciaHomologacao());

    // A second session on the same suite, with a user of its own, so that both see the same
    // homologation row but not each other's divergences.
    auto outra = Suite->Open();
    outra->Context().User = QStringLiteral("CAIXA2");
    Base.SetHandle(outra);
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    // the other session's check of an unchanged title empties only its own rows
    Verifica(Titulo);
    EXPECT_FALSE(ExisteDivergenciaHomologacao());

    // Back in the first session the row must still be there, although the other session's check
    // has just emptied its own.
    Base.SetHandle(Sessao);
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
    EXPECT_EQ(Divergencias().size(), 1u);
    Base.SetHandle(nullptr);
}

} // namespace

namespace {

// The values read from the engine's three queries: each part from its column, the delivery
// receipt from the financial parameters and the abatement from the sales parameters.
TEST_F(HomologacaoBoleto, TheValuesAreReadFromTheEnginesQueries)
{
    // Builds a one-row SELECT with a literal under each column name, so the reading is tested
    // without filling the real tables.
    QStringList colunas{QStringLiteral("5001 SEQUENCIAL_TITULO_RECEBER"),
                        QStringLiteral("3 ID_ESPECIE_COBRANCA")};
    const auto &nomes = ColunasChaveHomologacao();
    for (size_t i = 0; i < nomes.size(); ++i) {
        const QString nome = QString::fromLatin1(nomes[i]);
        // Parts without a column name are skipped, as they do not come from this query; 41 and 52
        // are left out because the other two queries supply them.
        if (nome.isEmpty() || i == 41 || i == 52)
            continue;
        // The literal carries the position, as in 'p24', so a value read from the wrong column is
        // visible. The correspondent account is NULL to show that it turns into empty text.
        colunas << (nome == u"SEQ_CONTA_CORRESPONDENTE"
                        ? QStringLiteral("NULL %1").arg(nome)
                        : QStringLiteral("'p%1' %2").arg(i).arg(nome));
    }
    // The query finds its session by the database name, so it depends on the handle set in SetUp.
    // The caller keeps the pointer for as long as the raw one is in use.
    auto consulta = [](const QString &sql) {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(QStringLiteral("Data_Base"));
        q->SQL()->SetText(sql);
        q->Open();
        return q;
    };
    auto titulo = consulta(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM DUAL"));
    auto financeiro = consulta(QStringLiteral("SELECT 1 IMPRIME_COMPROVANTE_ENTREGA FROM DUAL"));
    auto parametros = consulta(QStringLiteral("SELECT 'S' DESCONTO_ABATIMENTO_BOLETO FROM DUAL"));
    const TituloHomologacao lido =
        LeTituloHomologacao(titulo.get(), financeiro.get(), parametros.get(), QStringLiteral("obs"),
                            QStringLiteral("07"), QStringLiteral("1|2|3|4|5|6"));
    EXPECT_TRUE(lido.TemTitulo);
    EXPECT_EQ(lido.SequencialTituloReceber, "5001");
    // The default account is itself one of the key's columns, position 24, so its literal is p24
    // here and not a number.
    EXPECT_EQ(lido.SeqContaCorrenteDefault, "p24");
    EXPECT_EQ(lido.SeqContaCorrespondente, "");
    EXPECT_EQ(lido.IdEspecieCobranca, "3");
    const QStringList partes = MontaChaveHomologacao(lido).split(u'|');
    ASSERT_EQ(partes.size(), PartesChaveHomologacao);
    EXPECT_EQ(partes[0], "p0");
    EXPECT_EQ(partes[40], "p40");
    EXPECT_EQ(partes[41], "1");
    EXPECT_EQ(partes[42], "obs");
    EXPECT_EQ(partes[43], "07");
    EXPECT_EQ(partes[44], "");
    EXPECT_EQ(partes[45], "p45");
    EXPECT_EQ(partes.mid(46, 6), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(partes[52], "S");
    EXPECT_EQ(partes[57], "p57");

    // A query with no row gives a title marked as absent, and the other two queries may then be
    // null. The check does nothing with such a title.
    auto vazio = consulta(QStringLiteral("SELECT 1 X FROM DUAL WHERE 1 = 0"));
    EXPECT_FALSE(LeTituloHomologacao(vazio.get(), nullptr, nullptr, {}, {}, {}).TemTitulo);
}

} // namespace
