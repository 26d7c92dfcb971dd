// The desk's list texts on the collection fixture: each document's "D" occurrence, latest
// instruction and next comment date are those that document's own rows give, in the list
// with cheques and in the titles-only list.
#include "collection/AcompanhamentoSql.h"

#include "frame/U_Funcoes.h"
#include "platform/db/engine/OuterWindows.h"
#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/collection/ListaTodosVencimentos.h"
#include "tests/support/SqliteRows.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"

#include <QMap>
#include <sqlite3.h>

namespace {

// Runs the desk's SQL list texts on a small seeded database and checks what each row gives. The
// first fixture adds occurrences, instructions and comments to the base data, and its test
// compares a few columns with literals written by hand. The second fixture adds harder rows on
// top, builds the same list in a plain form with one subquery per value, and compares both results
// row by row. Texts go through prepare, bind and step on the one connection the fixtures share, so
// rows and user must be set before a text runs. The last test reads only SQLite's query plan.
class AcompanhamentoSql : public TCobrancaTestDatabase {
protected:
    // The base fixture's SetUp has to come first: the inserts use its connection and refer to
    // titles, cheques and instruction codes it has already stored.
    void SetUp() override
    {
        TCobrancaTestDatabase::SetUp();
        // The rows are set as traps. Title 1 and cheque 1 share the number 1 but fill different
        // key columns, so a join on the wrong column would give the cheque title 1's date. Comment
        // 93 has a greater key than 91 but an earlier date (15 May against 20 May), so reading the
        // last key instead of the latest date shows up. Title 2 has only a "J" occurrence, which
        // must not appear in the "D" column.
        FConexao->ExecuteScript(QStringLiteral(
            // title 1: two "D" occurrences and a legal one; title 2 only a legal one; the
            // cheque one "D"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(2, 1, NULL, 'D');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(3, 1, NULL, 'J');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(4, 1, NULL, 'D');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(5, 2, NULL, 'J');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(6, NULL, 1, 'D');\n"
            // title 5: a later instruction than the fixture's; title 3 one of its own
            "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) "
            "VALUES (7, 'SUSTAR PROTESTO');\n"
            "INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) VALUES (3, 7, 5);\n"
            "INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) VALUES (2, 6, 3);\n"
            // title 1: three comments, one without a next date; title 3 only such a one; the
            // cheque one
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(91, 1, NULL, DATE '2024-05-20');\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(92, 1, NULL, NULL);\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(93, 1, NULL, DATE '2024-05-15');\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(94, 3, NULL, NULL);\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(95, NULL, 1, DATE '2024-05-18');\n"));
    }

    // Each document of the list over every due date ("T1", "C1") with its three columns
    // ("-" for NULL), joined by "|".
    QMap<QString, QString> Leituras(const QStringList &texto)
    {
        // The helper turns the list's lines into one statement open to every due date; the columns
        // are then found by name, so the two lists can place them differently and still share this
        // reader.
        auto st = FConexao->Prepare(orlex::test::SqlListaTodosVencimentos(texto));
        st->Reset();
        // The day is the same 10 May 2024 that the comparisons further down bind to :DATA.
        orlex::test::LigaParametrosTodosVencimentos(*st, EncodeDate(2024, 5, 10));
        QMap<QString, QString> r;
        // Finds a column's position by its exact, case-sensitive name. A missing name is recorded
        // as a test failure, but the lambda still has to return an int, so the reading goes on
        // with column 0 and the values after such a failure mean nothing.
        auto coluna = [&](const char *nome) {
            for (int i = 0; i < st->ColumnCount(); ++i)
                if (st->ColumnName(i) == QLatin1String(nome))
                    return i;
            ADD_FAILURE() << nome;
            return 0;
        };
        // Looked up once, before the first step, since the positions belong to the prepared
        // statement and not to a row. Both number columns are needed because a row is identified
        // by one or the other, depending on its ESPECIE.
        const int especie = coluna("ESPECIE"), titulo = coluna("SEQUENCIAL_TITULO_RECEBER"),
                  cheque = coluna("SEQUENCIAL_CHEQUE_PRE"), d = coluna("TIPO_OCORRENCIA_D"),
                  instrucao = coluna("INSTRUCAO_COBRANCA"), agenda = coluna("DATA_AGENDA");
        // The type name is added to the text so that a change of type fails as well as a change of
        // value: "18/05/2024/QString" holds only while the agenda date comes as formatted text,
        // and a date type with the same content would give another ending. NULL has no type part,
        // so it can't be confused with an empty string, which would read "/QString".
        auto valor = [&](int c) {
            return st->IsNull(c) ? QStringLiteral("-")
                                 : st->ValueText(c) + u'/' + QLatin1String(st->Value(c).typeName());
        };
        while (st->Step()) {
            // The letter keeps title 1 ("T1") and cheque 1 ("C1") apart; without it the second
            // insert would replace the first. A document listed twice also leaves just its last
            // row here, so row counts are left to the full comparison below.
            const bool ehCheque = st->ValueText(especie) == u"CHE";
            r.insert((ehCheque ? u'C' : u'T') + st->ValueText(ehCheque ? cheque : titulo),
                     valor(d) + u'|' + valor(instrucao) + u'|' + valor(agenda));
        }
        return r;
    }
};

// Each expected document is looked up in both lists. Documents that are listed but not expected
// are ignored, so new fixture titles don't break this test.
TEST_F(AcompanhamentoSql, ListsReadEachDocumentsOccurrenceInstructionAndAgendaFromItsOwnRows)
{
    // T1 takes 20/05/2024, the latest of its three comments, the one without a date being skipped
    // by the maximum. T3's only comment has no date, so its agenda stays NULL, while its
    // instruction 2 points to code 6. T5 reads the text of code 7 because instruction 3 is its
    // latest. C1 has no instruction, as instructions hang on titles.
    const QMap<QString, QString> esperado{
        {QStringLiteral("T1"), QStringLiteral("D/QString|-|20/05/2024/QString")},
        {QStringLiteral("T2"), QStringLiteral("-|-|-")},
        {QStringLiteral("T3"), QStringLiteral("-|PROTESTAR/QString|-")},
        {QStringLiteral("T5"), QStringLiteral("-|SUSTAR PROTESTO/QString|-")},
        {QStringLiteral("T6"), QStringLiteral("-|-|-")},
        {QStringLiteral("C1"), QStringLiteral("D/QString|-|18/05/2024/QString")},
    };
    // Lista is used only in failure messages; Cheques says whether the "C" entries must be present
    // or must be absent.
    struct Caso {
        const char *Lista;
        QStringList Texto;
        bool Cheques;
    };
    const Caso casos[] = {
        {"titles and cheques", orlex::collection::SqlListaAcompanhamento(), true},
        {"titles only", orlex::collection::SqlListaTitulos(), false},
    };
    for (const Caso &c : casos) {
        const QMap<QString, QString> lidas = Leituras(c.Texto);
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            // In the titles-only list the cheque has to be missing altogether. The continue
            // matters: the comparison below would read an absent key as an empty string and fail.
            if (!c.Cheques && it.key().startsWith(u'C')) {
                EXPECT_FALSE(lidas.contains(it.key())) << c.Lista;
                continue;
            }
            // A missing document fails here too, since value() gives an empty string for it and
            // each expected text holds at least its two separators. The conversion to std::string
            // makes the test library print readable text.
            EXPECT_EQ(lidas.value(it.key()).toStdString(), it.value().toStdString())
                << c.Lista << ' ' << it.key().toStdString();
        }
    }
}

} // namespace

namespace {

using orlex::test::SqliteRows;
using orlex::test::SqliteValue;

// The lists as they read every value once per row: the customer's current block row and latest
// occurrence (latest by date, then by key: the row with no later one), the document's "D"
// occurrence, latest instruction and next comment date, each as a subquery of its own row.
// `titulos` are the titles-only list's columns (no NOME_FANTAZIA, VALOR_ABERTO unrounded, the
// customer's region for the region road); `pesquisa` gives the title search's conditions
// instead of the list's.
QString Referencia(bool cheques, bool soTitulos, bool pesquisa)
{
    // Builds one output column from the customer's newest block row: %1 is the expression to read,
    // %2 the column's name. The row kept is the one for which no other has a later date, or the
    // same date and a greater key, so the subquery gives one value at most and NULL for a customer
    // without rows. Of the rows added below for 103, number 7 of 3 May wins over number 8 of 1
    // April in spite of its smaller key. The trailing comma lets the pieces be joined as they are.
    auto ultimoBloqueio = [](const char *coluna, const char *nome) {
        return QStringLiteral("       (SELECT %1 FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"
                              "         WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
                              "           AND NOT EXISTS (SELECT 1"
                              "                  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H2"
                              "                 WHERE H2.CODIGO_CLIENTE = H.CODIGO_CLIENTE"
                              "                   AND (H2.DATA > H.DATA"
                              "                        OR (H2.DATA = H.DATA"
                              "                            AND H2.ID_HISTORICO_BLOQUEIO >"
                              "                                H.ID_HISTORICO_BLOQUEIO)))) %2,")
            .arg(QLatin1String(coluna), QLatin1String(nome));
    };
    // The same choice of newest row, on the customer's occurrences. Of those added below for 100,
    // 3 beats 2 because they share 06/05 10:00 and 3 is the greater key, and it beats 4 because 4
    // is a day older. For 103, row 5 at 16:00 beats row 6 at 09:00 on the same day, which a
    // comparison by day alone would get wrong.
    auto ultimaOcorrencia = [](const char *coluna, const char *nome) {
        return QStringLiteral(
                   "       (SELECT %1 FROM ORLEX_FIN.OCORRENCIA_CLIENTE O"
                   "         WHERE O.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
                   "           AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.OCORRENCIA_CLIENTE O2"
                   "                 WHERE O2.CODIGO_CLIENTE = O.CODIGO_CLIENTE"
                   "                   AND (O2.DATA > O.DATA"
                   "                        OR (O2.DATA = O.DATA"
                   "                            AND O2.SEQUENCIAL_OCORRENCIA_CLIENTE >"
                   "                                O.SEQUENCIAL_OCORRENCIA_CLIENTE)))) %2,")
            .arg(QLatin1String(coluna), QLatin1String(nome));
    };
    // the customer's current block and latest occurrence, alike in both arms
    const QString colunasDoCliente =
        ultimoBloqueio("H.TIPO_MOTIVO", "TIPO_MOTIVO") +
        ultimoBloqueio("DECODE(H.TIPO, 'B', H.MOTIVO, NULL)", "BLOQUEIO_CLIENTE") +
        ultimaOcorrencia("O.TIPO_OCORRENCIA", "TIPO_OCORRENCIA") +
        ultimaOcorrencia("SUBSTR(O.HISTORICO, 1, 100)", "DESCRICAO_OCORRENCIA");
    // Gives the condition that decides which documents the user may see, for the table alias in d.
    // The parameter row of the document's company picks the road: 'E' goes by sales team, 'R' by
    // region, and any other value shows nothing, so one list can mix both roads across companies.
    // EXISTS keeps a document single even when the user reaches it through two teams. The team
    // filter acts only on the 'E' road and the region filter only on 'R', each switched off by 0;
    // the agent filter acts on both.
    auto visibilidade = [](const char *d, bool regiaoDoAgente) {
        const QString a = QLatin1String(d);
        QString s =
            QStringLiteral(
                "   AND ((PV.FILTRO_DIGITACAO_PEDIDO = 'E'"
                "         AND EXISTS (SELECT 1 FROM ORLEX_VEN.EQUIPE_VENDA_USUARIO EU"
                "                       JOIN ORLEX_VEN.EQUIPE_VENDA EV"
                "                         ON EV.CODIGO_EQUIPE_VENDA = EU.CODIGO_EQUIPE_VENDA"
                "                       JOIN ORLEX_VEN.EQUIPE_VENDA_MEMBRO EM"
                "                         ON EM.CODIGO_EQUIPE_VENDA = EV.CODIGO_EQUIPE_VENDA"
                "                      WHERE EU.USERNAME = USER"
                "                        AND EM.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE"
                "                        AND (:CODIGO_EQUIPE_VENDA = 0"
                "                             OR EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA)))"
                "     OR (PV.FILTRO_DIGITACAO_PEDIDO = 'R'"
                "         AND EXISTS (SELECT 1 FROM ORLEX_FIN.REGIAO_USUARIO RU")
                .arg(a);
        // With regiaoDoAgente the document's agent must also serve the customer's region. Only the
        // titles of the combined list ask for this; the titles-only list and the cheques go by the
        // customer's region alone.
        if (regiaoDoAgente)
            s += QStringLiteral("                       JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR"
                                "                         ON RR.SEQUENCIAL_REGIAO_VENDA ="
                                "                            RU.SEQUENCIAL_REGIAO_VENDA");
        // This piece has no %1, so it goes without an arg call; the alias is filled in separately
        // in each piece that names it.
        s += QStringLiteral("       WHERE RU.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA");
        if (regiaoDoAgente)
            s +=
                QStringLiteral("     AND RR.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE").arg(a);
        // MAX inside NVL gives 0 for a user without an employee row, where a bare subquery would
        // give NULL. A user with the flag at 1 matches any user's region row, but such a row must
        // still exist: a region assigned to nobody stays hidden even from that user.
        s += QStringLiteral(
                 "         AND (RU.USERNAME = USER"
                 "              OR (SELECT NVL(MAX(F.VISUALIZAR_REGIOES), 0)"
                 "                    FROM ORLEX_RH.FUNCIONARIO F"
                 "                   WHERE F.USERNAME = USER) = 1))"
                 "         AND (:REGIAO = 0 OR C.SEQUENCIAL_REGIAO_VENDA = :REGIAO)))"
                 "   AND (:REPRESENTANTE = 0 OR %1.CODIGO_REPRESENTANTE = :REPRESENTANTE)")
                 .arg(a);
        return s;
    };
    // Conditions of the title search, filled by number: %1 is the alias, %2 the document number as
    // text and %3 the due date. Only documents due up to today are found. Each filter has a value
    // that turns it off: NULL for the document, 0 for customer and company. :EMPRESA = 1 lifts the
    // region rights altogether; otherwise the customer's region must be both the user's, or open
    // to the user, and served by the agent.
    auto condicoesPesquisa = [](const char *d, const char *documento, const char *vencimento) {
        return QStringLiteral(
                   "   AND TRUNC(%3) <= TRUNC(SYSDATE)"
                   "   AND (:DOCUMENTO IS NULL OR %2 = :DOCUMENTO)"
                   "   AND (:CODIGO_CLIENTE = 0 OR C.CODIGO_CLIENTE = :CODIGO_CLIENTE)"
                   "   AND (:CODIGO_EMPRESA = 0 OR %1.CODIGO_EMPRESA = :CODIGO_EMPRESA)"
                   "   AND (:EMPRESA = 1"
                   "        OR EXISTS (SELECT 1 FROM ORLEX_FIN.REGIAO_USUARIO RU"
                   "                     JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR"
                   "                       ON RR.SEQUENCIAL_REGIAO_VENDA = "
                   "RU.SEQUENCIAL_REGIAO_VENDA"
                   "                    WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                   "C.SEQUENCIAL_REGIAO_VENDA"
                   "                      AND RR.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE"
                   "                      AND (RU.USERNAME = USER"
                   "                           OR (SELECT NVL(MAX(F.VISUALIZAR_REGIOES), 0)"
                   "                                 FROM ORLEX_RH.FUNCIONARIO F"
                   "                                WHERE F.USERNAME = USER) = 1)))")
            .arg(QLatin1String(d), QLatin1String(documento), QLatin1String(vencimento));
    };
    // The title arm. A title is open when it has no settlement date and its open value is not
    // zero. The left joins keep titles without a document or collection type, while the inner join
    // on the parameters drops those of a company without a parameter row. With soTitulos the arm
    // loses NOME_FANTAZIA, so soTitulos and cheques must not both be true: UNION ALL needs the
    // same number of columns in each arm.
    QString titulos =
        QStringLiteral(
            "SELECT 0 SEQUENCIAL_CHEQUE_PRE, 'TIT' ESPECIE, T.DATA_EMISSAO DATA_DE_EMISSAO,"
            "       EC.TIPO TIPO_COBRANCA, T.ID_ESPECIE_COBRANCA, ET.CODIGO_ESPECIE,"
            "       T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.NUMERO_TITULO DOCUMENTO,"
            "       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,") +
        (soTitulos ? QString() : QStringLiteral("       C.NOME_FANTAZIA,")) +
        QStringLiteral(
            "       R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"
            "       T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.DATA_VENCIMENTO,"
            "       TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - TRUNC(T.DATA_VENCIMENTO) ATRASO,"
            "       "
            "ROUND(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER,"
            "                                                           SYSDATE), 2) SALDO_DEVEDOR,"
            "       T.VALOR_RECEBIDO,") +
        colunasDoCliente +
        QStringLiteral(
            "       (SELECT MAX(OT.TIPO_OCORRENCIA) FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER OT"
            "         WHERE OT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
            "           AND OT.TIPO_OCORRENCIA = 'D') TIPO_OCORRENCIA_D,"
            "       C.CGC_MATRIZ, C.SEQUENCIAL_SITUACAO_CLIENTE,") +
        (soTitulos ? QStringLiteral("       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                    "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO,")
                   : QStringLiteral("       ROUND(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                    "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE), 2) VALOR_ABERTO,")) +
        QStringLiteral(
            "       (SELECT IC.DESCRICAO FROM ORLEX_FIN.INSTRUCAO_TITULO IT"
            "          JOIN ORLEX_FIN.INSTRUCAO_COBRANCA IC"
            "            ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"
            "         WHERE IT.SEQUENCIAL_INSTRUCAO_RECEBER ="
            "               (SELECT MAX(I2.SEQUENCIAL_INSTRUCAO_RECEBER)"
            "                  FROM ORLEX_FIN.INSTRUCAO_TITULO I2"
            "                 WHERE I2.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER))"
            "         INSTRUCAO_COBRANCA,"
            "       (SELECT TO_CHAR(MAX(CM.DATA_PROX_OCORRENCIA), 'DD/MM/YYYY')"
            "          FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER CM"
            "         WHERE CM.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) DATA_AGENDA"
            "  FROM ORLEX_FIN.TITULO_RECEBER T"
            "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
            "  JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"
            "  JOIN ORLEX_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
            "  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"
            "    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
            "  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC"
            "    ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
            " WHERE T.DATA_BAIXA IS NULL"
            "   AND ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER,"
            "                                                 SYSDATE) <> 0"
            "   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ORLEX.EMPRESAS_PERMITIDAS "
            "EP)");
    // The search has its conditions fixed in the text. The lists instead carry their criteria as
    // named blocks inside SQL comments, which have no effect until Executa switches them on by
    // name. In DIAS_VENCIMENTO the larger number of days forms the lower bound: from 10 May 2024,
    // DIAS 10 and DIAS2 60 give 11 March to 30 April, both ends included.
    if (pesquisa)
        titulos += condicoesPesquisa("T", "T.NUMERO_TITULO", "T.DATA_VENCIMENTO");
    else
        titulos +=
            visibilidade("T", !soTitulos) +
            QStringLiteral(
                "   /*SELECIONADO(R) AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO"
                "      FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1) SELECIONADO(R)*/"
                "   /*EMPRESA(R) AND T.CODIGO_EMPRESA IN (SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN "
                "CI"
                "                    WHERE CI.CHAVE = 10) EMPRESA(R)*/"
                "   /*DIAS_VENCIMENTO(R) AND T.DATA_VENCIMENTO BETWEEN ::DATA - ::DIAS2"
                "                                              AND ::DATA - ::DIAS "
                "DIAS_VENCIMENTO(R)*/"
                "   /*PERIODO_VENCIMENTO(R) AND T.DATA_VENCIMENTO BETWEEN ::INI_VENCIMENTO"
                "                                    AND ::FIM_VENCIMENTO PERIODO_VENCIMENTO(R)*/"
                "   /*REGUA_COBRANCA(R) AND T.DATA_VENCIMENTO < TRUNC(SYSDATE) "
                "REGUA_COBRANCA(R)*/");
    QString interno = titulos;
    // Columns here pair with the title arm by position, and the names come from the title arm, so
    // a column added to one arm must be added at the same place in the other. The title number is
    // 0 here, as the cheque number is 0 in the other arm, which keeps the sort keys comparable.
    // Unlike titles, cheques are not filtered by open value, only by settlement date, which leaves
    // out cheque 3. With criterion 0 and 10 May 2024, cheque 2, due 25 April, has an ATRASO of 15.
    if (cheques) {
        interno +=
            QStringLiteral(
                " UNION ALL "
                "SELECT CHE.SEQUENCIAL_CHEQUE_PRE, 'CHE' ESPECIE, CHE.DATA DATA_DE_EMISSAO,"
                "       'CH' TIPO_COBRANCA, NULL ID_ESPECIE_COBRANCA, ET.CODIGO_ESPECIE,"
                "       CHE.CODIGO_EMPRESA, CHE.CODIGO_EMPRESA_LOCAL,"
                "       TO_CHAR(CHE.NUMERO_CHEQUE) DOCUMENTO, C.CODIGO_CLIENTE,"
                "       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.NOME_FANTAZIA,"
                "       R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"
                "       0 SEQUENCIAL_TITULO_RECEBER, CHE.VALOR, CHE.VENCIMENTO DATA_VENCIMENTO,"
                "       TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - TRUNC(CHE.VENCIMENTO) ATRASO,"
                "       ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(CHE.SEQUENCIAL_CHEQUE_PRE,"
                "                                                 TRUNC(SYSDATE)), 2) "
                "SALDO_DEVEDOR,"
                "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO(CHE.SEQUENCIAL_CHEQUE_PRE,"
                "                                               TRUNC(SYSDATE)) VALOR_RECEBIDO,") +
            colunasDoCliente +
            QStringLiteral(
                "       (SELECT MAX(OT.TIPO_OCORRENCIA) FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER OT"
                "         WHERE OT.SEQUENCIAL_CHEQUE_PRE = CHE.SEQUENCIAL_CHEQUE_PRE"
                "           AND OT.TIPO_OCORRENCIA = 'D') TIPO_OCORRENCIA_D,"
                "       C.CGC_MATRIZ, C.SEQUENCIAL_SITUACAO_CLIENTE,"
                "       ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CHE.SEQUENCIAL_CHEQUE_PRE,"
                "                                                   TRUNC(SYSDATE)), 2) "
                "VALOR_ABERTO,"
                "       NULL INSTRUCAO_COBRANCA,"
                "       (SELECT TO_CHAR(MAX(CM.DATA_PROX_OCORRENCIA), 'DD/MM/YYYY')"
                "          FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER CM"
                "         WHERE CM.SEQUENCIAL_CHEQUE_PRE = CHE.SEQUENCIAL_CHEQUE_PRE) DATA_AGENDA"
                "  FROM ORLEX_FIN.CHEQUE_PRE CHE"
                "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CHE.CODIGO_CLIENTE"
                "  JOIN ORLEX_FIN.REPRESENTANTE R"
                "    ON R.CODIGO_REPRESENTANTE = CHE.CODIGO_REPRESENTANTE"
                "  JOIN ORLEX_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = CHE.CODIGO_EMPRESA"
                "  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"
                "    ON ET.SEQUENCIAL_ESPECIE_TITULO = CHE.SEQUENCIAL_ESPECIE_TITULO"
                " WHERE CHE.DATA_BAIXA IS NULL"
                "   AND CHE.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA"
                "                                FROM ORLEX.EMPRESAS_PERMITIDAS EP)");
        // Chosen cheques are read from CLAUSULA_IN under key 2 and chosen titles under key 1,
        // because the two number series overlap. The chosen companies, key 10, serve both arms.
        if (pesquisa)
            interno += condicoesPesquisa("CHE", "TO_CHAR(CHE.NUMERO_CHEQUE)", "CHE.VENCIMENTO");
        else
            interno +=
                visibilidade("CHE", false) +
                QStringLiteral(
                    "   /*EMPRESA(R) AND CHE.CODIGO_EMPRESA IN (SELECT CI.NUMERO"
                    "      FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 10) EMPRESA(R)*/"
                    "   /*DIAS_VENCIMENTO(R) AND CHE.VENCIMENTO BETWEEN ::DATA - ::DIAS2"
                    "                                         AND ::DATA - ::DIAS "
                    "DIAS_VENCIMENTO(R)*/"
                    "   /*PERIODO_VENCIMENTO(R) AND CHE.VENCIMENTO BETWEEN ::INI_VENCIMENTO"
                    "                                    AND ::FIM_VENCIMENTO "
                    "PERIODO_VENCIMENTO(R)*/"
                    "   /*REGUA_COBRANCA(R) AND CHE.VENCIMENTO < TRUNC(SYSDATE) REGUA_COBRANCA(R)*/"
                    "   /*SELECIONADO(R) AND CHE.SEQUENCIAL_CHEQUE_PRE IN (SELECT CI.NUMERO"
                    "      FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 2) SELECIONADO(R)*/");
    }
    // The windows see the rows left after all filters, so the smallest and greatest due dates are
    // those of the list itself. SALDO is a running sum per customer name: balances of 100 and 50
    // give 100 and then 150. ROWS makes it grow one row at a time, and the two document numbers at
    // the end of the ordering settle equal due dates, so the sums are repeatable. A customer
    // served by two agents carries the sum over from the first agent's rows to the second's.
    return QStringLiteral(
               "SELECT X.*, MIN(X.DATA_VENCIMENTO) OVER () MENOR_DATA_VENCIMENTO,"
               "       MAX(X.DATA_VENCIMENTO) OVER () MAIOR_DATA_VENCIMENTO,"
               "       NVL((SELECT S.DESCRICAO FROM ORLEX_FIN.SITUACAO_CLIENTE S"
               "             WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = X.SEQUENCIAL_SITUACAO_CLIENTE),"
               "           '0') STATUS,"
               "       SUM(X.SALDO_DEVEDOR) OVER (PARTITION BY X.RAZAO_SOCIAL_CLIENTE"
               "             ORDER BY X.RAZAO_SOCIAL_REPRESENTANTE, X.DATA_VENCIMENTO,"
               "                      X.SEQUENCIAL_TITULO_RECEBER, X.SEQUENCIAL_CHEQUE_PRE"
               "             ROWS UNBOUNDED PRECEDING) SALDO,"
               "       0 SELECIONADO, USER USUARIO"
               "  FROM (") +
           interno +
           QStringLiteral(") X"
                          " ORDER BY X.RAZAO_SOCIAL_REPRESENTANTE, X.RAZAO_SOCIAL_CLIENTE,"
                          "          X.DATA_VENCIMENTO, X.SEQUENCIAL_TITULO_RECEBER,"
                          "          X.SEQUENCIAL_CHEQUE_PRE");
}

// A value as the road or SQLite gives it to a reader of the statement.
SqliteValue ValorDe(const orlex::engine::Statement &st, int c)
{
    // Reads one value of the current row with its storage type, below the statement's own
    // conversions, so that an integer 1 and a text "1" count as different. The statement must
    // stand on a row and belong to the SQLite engine, since the result of SqliteRowsOf is used
    // without a test.
    SqliteValue v;
    const orlex::engine::SqliteRows &rows = *orlex::engine::SqliteRowsOf(st);
    // When the statement holds window rows, the values are taken from them under the same column
    // index, and the SQLite statement beneath is not read.
    if (const orlex::engine::OuterWindowRows *w = rows.WindowRows()) {
        v.Type = w->Type(c);
        v.I = w->Int64(c);
        orlex::test::SetReal(v, w->Double(c));
        // The length comes back through n, and a null pointer leaves Bytes empty; Type is what
        // tells NULL from an empty text.
        int n = 0;
        if (const char *p = w->Bytes(c, n))
            v.Bytes.assign(p, size_t(n));
        return v;
    }
    sqlite3_stmt *s = rows.RowStatement();
    // The type has to be read before the other accessors: SQLite may convert the value in place
    // when it is asked for as text or number, and the type is undefined after that.
    v.Type = sqlite3_column_type(s, c);
    v.I = sqlite3_column_int64(s, c);
    orlex::test::SetReal(v, sqlite3_column_double(s, c));
    // A blob is fetched as it is, because asking for it as text could convert it.
    const char *p = v.Type == SQLITE_BLOB
                        ? static_cast<const char *>(sqlite3_column_blob(s, c))
                        : reinterpret_cast<const char *>(sqlite3_column_text(s, c));
    // The byte count is asked for after the text or blob call, so that it measures the form just
    // returned. The bytes are copied at once, as SQLite's pointer is good only until the next step
    // or conversion.
    if (p)
        v.Bytes.assign(p, size_t(sqlite3_column_bytes(s, c)));
    return v;
}

// The columns of a statement as "NAME:kind:size", and its rows.
struct Resultado {
    QStringList Colunas;
    // Kept in the order the statement gave them, so comparing two results compares their sorting
    // too.
    SqliteRows Linhas;
};

// Adds the data that separates a right list from a nearly right one: equal dates, older rows with
// greater keys, a settled cheque and texts past the cut. Its three-argument Executa hides any
// inherited method of that name for the tests of this fixture.
class ListaContraReferencia : public AcompanhamentoSql {
protected:
    // Builds on the parent's rows, whose keys these continue: the occurrences of titles and
    // cheques go on at 7 and the comments at 96.
    void SetUp() override
    {
        AcompanhamentoSql::SetUp();
        // Cheque 4 has only a "J" occurrence, so its "D" column stays NULL, and its comment
        // carries a time, 15:30, which the agenda column must drop to give 21/05/2024. The rows in
        // CLAUSULA_IN have no effect on a list until the SELECIONADO or EMPRESA block is switched
        // on: then titles 1, 3 and 10 with cheque 2, or the documents of company 2, are what may
        // remain.
        FConexao->ExecuteScript(QStringLiteral(
            // 102 blocked and then unblocked; 103 released, then blocked, with an older row
            // of a greater key; 100 keeps its two rows of one moment.
            "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, "
            "CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO) VALUES (6, 102, "
            "TO_DATE('25/04/2024 09:00', 'DD/MM/YYYY HH24:MI'), 'D', 'LIBERADO', 0);\n"
            "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, "
            "CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO) VALUES (7, 103, "
            "TO_DATE('03/05/2024 08:00', 'DD/MM/YYYY HH24:MI'), 'B', 'INADIMPLENTE', 2);\n"
            "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, "
            "CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO) VALUES (8, 103, "
            "TO_DATE('01/04/2024 08:00', 'DD/MM/YYYY HH24:MI'), 'D', 'LIBERADO', 0);\n"
            // 100: two occurrences of one moment and an earlier one of a greater key; 103: two
            // on one day, the later one of the smaller key, with a text of over 100 characters
            "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
            "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (2, 100, "
            "TO_DATE('06/05/2024 10:00', 'DD/MM/YYYY HH24:MI'), 'Ligação sem resposta.', 1);\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
            "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (3, 100, "
            "TO_DATE('06/05/2024 10:00', 'DD/MM/YYYY HH24:MI'), 'Recado com a secretária.', "
            "2);\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
            "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (4, 100, "
            "TO_DATE('05/05/2024 16:00', 'DD/MM/YYYY HH24:MI'), 'Visita agendada.', 3);\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
            "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (5, 103, "
            "TO_DATE('07/05/2024 16:00', 'DD/MM/YYYY HH24:MI'), 'O cliente pediu a segunda via "
            "de todos os boletos vencidos e a prorrogação do vencimento das parcelas seguintes "
            "por trinta dias.', 4);\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
            "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (6, 103, "
            "TO_DATE('07/05/2024 09:00', 'DD/MM/YYYY HH24:MI'), 'Primeiro contato.', 5);\n"
            // cheques: 100's of company 2 (the team road), a settled one, 103's (region 2)
            "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
            "SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) "
            "VALUES (2, 2, 2, 100, 2, 2, 341, '000452', 275.5, DATE '2024-03-25', "
            "DATE '2024-04-25');\n"
            "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
            "SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO, "
            "DATA_BAIXA) VALUES (3, 1, 1, 102, 2, 2, 341, '000453', 120, DATE '2024-03-25', "
            "DATE '2024-04-05', DATE '2024-04-06');\n"
            "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
            "SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) "
            "VALUES (4, 1, 1, 103, 3, 2, 1, '107', 980, DATE '2024-04-01', DATE '2024-05-01');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(7, NULL, 4, 'J');\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(96, NULL, 4, TO_DATE('21/05/2024 15:30', 'DD/MM/YYYY HH24:MI'));\n"
            // the titles and cheques chosen by the SELECIONADO block, the companies by EMPRESA
            "INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1);\n"
            "INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 3);\n"
            "INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10);\n"
            "INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 2);\n"
            "INSERT INTO ORLEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 2);\n"));
    }

    // The rows of a text with the blocks named switched on and the parameters given (0 for
    // the others).
    Resultado Executa(const QString &texto, const QStringList &blocos,
                      const QHash<QString, QVariant> &valores)
    {
        // Both the desk's text and the plain form pass through here, so blocks and parameters are
        // treated alike on the two sides and a difference can only come from the SQL.
        const QString sql = orlex::frame::AtivaBlocosTexto(texto, blocos, true);
        auto st = FConexao->Prepare(sql);
        Resultado r;
        // The description is taken from the prepared statement before the first step, so it is
        // there even when no row comes.
        for (int c = 0; c < st->ColumnCount(); ++c)
            r.Colunas << QStringLiteral("%1:%2:%3")
                             .arg(st->ColumnName(c))
                             .arg(int(st->ColumnKind(c)))
                             .arg(st->ColumnSize(c));
        st->Reset();
        // Every parameter the text names is bound, and the ones the case leaves out get 0, which
        // turns off the filters on region, team and agent. Names are put in upper case because the
        // keys of the map are. The document filter is turned off by NULL and not by 0, so the
        // search has to pass it explicitly.
        for (const QString &p : st->ParamNames())
            st->Bind(p, valores.value(p.toUpper(), 0));
        while (st->Step()) {
            std::vector<SqliteValue> linha;
            // Values are copied out here, before the next step replaces the row.
            for (int c = 0; c < st->ColumnCount(); ++c)
                linha.push_back(ValorDe(*st, c));
            r.Linhas.push_back(linha);
        }
        st->Reset();
        return r;
    }
};

// Every list text, for each criterion and block of the screen, each road of the region and
// team rights and the screen's filters, gives the rows, values, storage types and order of the
// same list with every value read by a subquery of its own row, and the columns and kinds the
// desk's fields are made from.
TEST_F(ListaContraReferencia, ListsGiveTheRowsOfTheirPlainForm)
{
    // The fields of the desk depend on each column's place, name, kind and size, so these are
    // fixed as a literal and not taken from the plain form. The entries are split by a single
    // space, the same that joins the actual columns; a space lost at the end of a piece would fuse
    // two entries.
    const QString colunas = QStringLiteral(
        "SEQUENCIAL_CHEQUE_PRE:1:0 ESPECIE:3:0 DATA_DE_EMISSAO:5:0 TIPO_COBRANCA:3:0 "
        "ID_ESPECIE_COBRANCA:1:0 CODIGO_ESPECIE:3:5 CODIGO_EMPRESA:1:0 CODIGO_EMPRESA_LOCAL:1:0 "
        "DOCUMENTO:3:0 CODIGO_CLIENTE:1:0 RAZAO_SOCIAL_CLIENTE:3:100 NOME_FANTAZIA:3:100 "
        "CODIGO_REPRESENTANTE:1:0 RAZAO_SOCIAL_REPRESENTANTE:3:100 SEQUENCIAL_TITULO_RECEBER:1:0 "
        "VALOR:2:0 DATA_VENCIMENTO:5:0 ATRASO:2:0 SALDO_DEVEDOR:2:0 VALOR_RECEBIDO:2:0 "
        "TIPO_MOTIVO:1:0 BLOQUEIO_CLIENTE:3:0 TIPO_OCORRENCIA:1:0 DESCRICAO_OCORRENCIA:3:0 "
        "TIPO_OCORRENCIA_D:3:0 CGC_MATRIZ:3:14 SEQUENCIAL_SITUACAO_CLIENTE:1:0 VALOR_ABERTO:2:0 "
        "INSTRUCAO_COBRANCA:0:0 DATA_AGENDA:3:0 MENOR_DATA_VENCIMENTO:5:0 "
        "MAIOR_DATA_VENCIMENTO:5:0 STATUS:0:0 SALDO:0:0 SELECIONADO:0:0 USUARIO:3:0");
    // Not simply the list above without NOME_FANTAZIA: without the cheque arm DOCUMENTO has size
    // 30 and TIPO_COBRANCA size 2, where the combined list gives 0, and SEQUENCIAL_CHEQUE_PRE
    // changes its kind from 1 to 0.
    const QString colunasTitulos = QStringLiteral(
        "SEQUENCIAL_CHEQUE_PRE:0:0 ESPECIE:3:0 DATA_DE_EMISSAO:5:0 TIPO_COBRANCA:3:2 "
        "ID_ESPECIE_COBRANCA:1:0 CODIGO_ESPECIE:3:5 CODIGO_EMPRESA:1:0 CODIGO_EMPRESA_LOCAL:1:0 "
        "DOCUMENTO:3:30 CODIGO_CLIENTE:1:0 RAZAO_SOCIAL_CLIENTE:3:100 CODIGO_REPRESENTANTE:1:0 "
        "RAZAO_SOCIAL_REPRESENTANTE:3:100 SEQUENCIAL_TITULO_RECEBER:1:0 VALOR:2:0 "
        "DATA_VENCIMENTO:5:0 ATRASO:2:0 SALDO_DEVEDOR:2:0 VALOR_RECEBIDO:2:0 TIPO_MOTIVO:1:0 "
        "BLOQUEIO_CLIENTE:3:0 TIPO_OCORRENCIA:1:0 DESCRICAO_OCORRENCIA:3:0 TIPO_OCORRENCIA_D:3:0 "
        "CGC_MATRIZ:3:14 SEQUENCIAL_SITUACAO_CLIENTE:1:0 VALOR_ABERTO:2:0 INSTRUCAO_COBRANCA:0:0 "
        "DATA_AGENDA:3:0 MENOR_DATA_VENCIMENTO:5:0 MAIOR_DATA_VENCIMENTO:5:0 STATUS:0:0 SALDO:0:0 "
        "SELECIONADO:0:0 USUARIO:3:0");
    const TDateTime hoje = EncodeDate(2024, 5, 10);
    // Nome goes only into the trace. Valores needs just the parameters that matter to the case,
    // since the rest are bound to 0.
    struct Caso {
        const char *Nome;
        const char *Usuario;
        QStringList Blocos;
        QHash<QString, QVariant> Valores;
    };
    // Criterion 1 makes ATRASO count from SYSDATE, not from DATA. The period takes in the whole of
    // 2024, so what a case leaves out is left out by rights or filters and not by the cheques'
    // dates.
    const QHash<QString, QVariant> periodo{
        {QStringLiteral("CRITERIO"), 1},
        {QStringLiteral("DATA"), hoje},
        {QStringLiteral("INI_VENCIMENTO"), EncodeDate(2024, 1, 1)},
        {QStringLiteral("FIM_VENCIMENTO"), EncodeDate(2024, 12, 31)}};
    // Takes the map by value and returns the changed copy, so each case adds its own filter and
    // the shared period stays as it was.
    auto com = [](QHash<QString, QVariant> v, const char *nome, const QVariant &valor) {
        v.insert(QLatin1String(nome), valor);
        return v;
    };
    const QStringList porPeriodo{QStringLiteral("PERIODO_VENCIMENTO")};
    // The first three cases change only the user, to go through the different rights with the same
    // criterion; the middle ones change the criterion, and the rest add one filter each. A new
    // case has to return at least one row in both lists, or the check for an empty reference fails
    // it.
    const Caso casos[] = {
        {"every due date, regions of the user", "MSILVA", porPeriodo, periodo},
        {"every region (an employee who sees them all)", "JSOUZA", porPeriodo, periodo},
        {"region 2, no team", "RLIMA", porPeriodo, periodo},
        {"days overdue from 10 to 60",
         "MSILVA",
         {QStringLiteral("DIAS_VENCIMENTO")},
         {{QStringLiteral("CRITERIO"), 0},
          {QStringLiteral("DATA"), hoje},
          {QStringLiteral("DIAS"), 10},
          {QStringLiteral("DIAS2"), 60}}},
        {"the ruler",
         "JSOUZA",
         {QStringLiteral("REGUA_COBRANCA")},
         {{QStringLiteral("CRITERIO"), 2}, {QStringLiteral("DATA"), hoje}}},
        {"region filter", "JSOUZA", porPeriodo, com(periodo, "REGIAO", 1)},
        {"team filter", "MSILVA", porPeriodo, com(periodo, "CODIGO_EQUIPE_VENDA", 10)},
        {"other team", "JSOUZA", porPeriodo, com(periodo, "CODIGO_EQUIPE_VENDA", 11)},
        {"agent filter", "JSOUZA", porPeriodo, com(periodo, "REPRESENTANTE", 2)},
        {"chosen company", "MSILVA", porPeriodo + QStringList{QStringLiteral("EMPRESA")}, periodo},
        {"chosen documents", "JSOUZA", porPeriodo + QStringList{QStringLiteral("SELECIONADO")},
         periodo},
    };
    for (const Caso &c : casos) {
        // Set before either text runs, because both compare USER inside the SQL; the two results
        // are comparable only when read as the same user.
        Usuario(QLatin1String(c.Usuario));
        for (const bool cheques : {true, false}) {
            SCOPED_TRACE(std::string(c.Nome) + (cheques ? ", with cheques" : ", titles only"));
            const QStringList lista = cheques ? orlex::collection::SqlListaAcompanhamento()
                                              : orlex::collection::SqlListaTitulos();
            const Resultado r = Executa(lista.join(u'\n'), c.Blocos, c.Valores);
            // soTitulos is passed as the opposite of cheques, which keeps the two arms of the
            // plain form equally wide.
            const Resultado esperado =
                Executa(Referencia(cheques, !cheques, false), c.Blocos, c.Valores);
            EXPECT_EQ(r.Colunas.join(u' '), cheques ? colunas : colunasTitulos);
            // Without this, two empty results would count as equal and the case would prove
            // nothing.
            EXPECT_FALSE(esperado.Linhas.empty());
            EXPECT_EQ(orlex::test::Show(r.Linhas), orlex::test::Show(esperado.Linhas));
        }
    }
}

// The title search gives the rows of its plain form for a document, a customer, a company
// and none of them, with and without the region rights.
TEST_F(ListaContraReferencia, TitleSearchGivesTheRowsOfItsPlainForm)
{
    // A null Documento means no document filter, and 0 does the same for Cliente and Empresa.
    struct Caso {
        const char *Nome;
        const char *Documento;
        int Cliente;
        int Empresa;
    };
    const Caso casos[] = {
        {"a title", "1003/1", 0, 0},       {"a cheque", "000451", 0, 0},
        {"a customer", nullptr, 100, 0},   {"a company", nullptr, 0, 2},
        {"every document", nullptr, 0, 0}, {"a document of a company", "2001/1", 0, 2},
    };
    for (const char *usuario : {"MSILVA", "JSOUZA"}) {
        Usuario(QLatin1String(usuario));
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.Nome) + ", " + usuario);
            // Giving a company also sets :EMPRESA to 1, which lifts the region rights: "a company"
            // searches all of company 2, while "a customer" finds only what the user's regions
            // allow. A null QString is bound when there is no document, since 0 would be compared
            // with the document numbers and find nothing.
            const QHash<QString, QVariant> valores{
                {QStringLiteral("CRITERIO"), 1},
                {QStringLiteral("DATA"), EncodeDate(2024, 5, 10)},
                {QStringLiteral("DOCUMENTO"),
                 c.Documento ? QVariant(QString::fromLatin1(c.Documento)) : QVariant(QString())},
                {QStringLiteral("CODIGO_CLIENTE"), double(c.Cliente)},
                {QStringLiteral("EMPRESA"), c.Empresa != 0 ? 1 : 0},
                {QStringLiteral("CODIGO_EMPRESA"), double(c.Empresa)}};
            // No blocks are named, as the search has its conditions written in. Only rows are
            // compared here; the columns are checked for the two lists alone.
            const Resultado r =
                Executa(orlex::collection::SqlPesquisaTitulos().join(u'\n'), {}, valores);
            const Resultado esperado = Executa(Referencia(true, false, true), {}, valores);
            EXPECT_FALSE(esperado.Linhas.empty());
            EXPECT_EQ(orlex::test::Show(r.Linhas), orlex::test::Show(esperado.Linhas));
        }
    }
}

// The lists read each customer once and its open titles from the customer's index of titles
// alone, and the title search reads the titles first.
TEST_F(ListaContraReferencia, ListsReadTheCustomerFirstAndItsTitlesFromItsIndex)
{
    // Returns the steps SQLite plans for a list, in plan order. The statement is prepared first to
    // get its translated SQL, which is then explained directly on the SQLite handle; the list
    // itself is not run, so no parameters need values.
    auto plano = [&](const QStringList &texto) {
        auto st = FConexao->Prepare(orlex::test::SqlListaTodosVencimentos(texto));
        QStringList passos;
        // Starts as null so that a failed prepare skips the loop; finalizing a null statement does
        // nothing.
        sqlite3_stmt *q = nullptr;
        const QByteArray sql = "EXPLAIN QUERY PLAN " + st->TranslatedSql().toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(orlex::engine::SqliteHandleOf(*FConexao), sql.constData(), -1,
                                     &q, nullptr),
                  SQLITE_OK);
        // The fourth column of the plan, index 3, holds the readable description of the step.
        while (q && sqlite3_step(q) == SQLITE_ROW)
            passos << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 3)));
        sqlite3_finalize(q);
        return passos;
    };
    // Compared as a whole line, so renaming the index or the alias C in the list's text fails the
    // test. COVERING means that the index holds every column needed and the table itself is not
    // read; a customer column added to the list but not to the index would lose that word.
    const QString cliente =
        QStringLiteral("SCAN C USING COVERING INDEX ORLEX_FIN.IX_CLIENTE_LISTA");
    // The order of the terms follows the index: customer and settlement date by equality, then a
    // range of due dates. SQLite prints a test for NULL as equality, and writes inclusive bounds
    // with plain > and < as well.
    const QString titulos =
        QStringLiteral("SEARCH T USING COVERING INDEX ORLEX_FIN.IX_TITULO_RECEBER_CLIENTE "
                       "(CODIGO_CLIENTE=? AND DATA_BAIXA=? AND DATA_VENCIMENTO>? AND "
                       "DATA_VENCIMENTO<?)");
    for (const QStringList &texto :
         {orlex::collection::SqlListaAcompanhamento(), orlex::collection::SqlListaTitulos()}) {
        const QStringList passos = plano(texto);
        // indexOf gives -1 for a step that is missing. The first check makes sure the customer
        // step is there; the second then covers both a missing title step, as -1 is not greater
        // than c, and one that comes before the customers. The whole plan is printed on failure.
        const qsizetype c = passos.indexOf(cliente), t = passos.indexOf(titulos);
        EXPECT_GE(c, 0) << passos.join(u'\n').toStdString();
        EXPECT_GT(t, c) << passos.join(u'\n').toStdString();
    }
}

} // namespace
