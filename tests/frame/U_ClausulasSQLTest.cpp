// The SQL text the bases rewrite: title-click ordering in its two forms and the literals of a
// free-text criterion lifted into bound parameters.
#include "frame/U_ClausulasSQL.h"

#include <gtest/gtest.h>

using namespace orlex::frame;

namespace {

// First generation: the text is wrapped once, and clicks on one column toggle its direction.
TEST(ClausulasSQL, TitleClicksWrapOnceAndToggleTheDirection)
{
    // The list has no ordering yet, so the first click takes the whole text as a subquery X and
    // puts the marker and the ordering after it.
    const QString lista = QStringLiteral("SELECT CODIGO, NOME\n  FROM ORLEX_FIN.CLIENTE");
    const QString primeiro = OrdenaTextoPorTitulo(lista, QStringLiteral("NOME"), true);
    EXPECT_EQ(primeiro, QStringLiteral("SELECT * FROM (SELECT CODIGO, NOME\n  FROM "
                                       "ORLEX_FIN.CLIENTE) X\n/* Clausula ORDER BY */\n"
                                       "ORDER BY \"NOME\" ASC /* ORDER ASC */"));
    // Each result is fed back as the next input, as a grid's query would be: a text ending in NOME
    // ASC comes back as DESC, and a third click returns it to ASC.
    const QString segundo = OrdenaTextoPorTitulo(primeiro, QStringLiteral("NOME"), true);
    EXPECT_TRUE(segundo.endsWith(QStringLiteral("ORDER BY \"NOME\" DESC /* ORDER DESC */")));
    EXPECT_EQ(segundo.count(QStringLiteral("SELECT * FROM (")), 1);
    const QString terceiro = OrdenaTextoPorTitulo(segundo, QStringLiteral("NOME"), true);
    EXPECT_TRUE(terceiro.endsWith(QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */")));
    // This starts from the text that ends in NOME DESC; a different column begins at ASC instead
    // of taking over or turning the old direction.
    const QString outro = OrdenaTextoPorTitulo(segundo, QStringLiteral("CODIGO"), true);
    EXPECT_TRUE(outro.endsWith(QStringLiteral("ORDER BY \"CODIGO\" ASC /* ORDER ASC */")));
    EXPECT_EQ(outro.count(MarcaOrderBy), 1) << "the text never grows more than one block";
    // Without direction (OrdenaGrid), a quote inside the name doubled.
    EXPECT_TRUE(OrdenaTextoPorTitulo(lista, QStringLiteral("A\"B"), false)
                    .endsWith(QStringLiteral("\nORDER BY \"A\"\"B\"")));
}

// This form edits the caller's list in place and adds lines instead of wrapping the text in a
// subquery. The ordering line comes last, right after its marker.
TEST(ClausulasSQL, OrderingByLinesAddsTheWhereMarkerAsEachBaseSays)
{
    const QStringList sql{"select a, b", "  from t"};
    QStringList consulta = sql;
    OrdenaSQLPorCampo(consulta, QStringLiteral("A"));
    EXPECT_EQ(consulta, (QStringList{"select a, b", "  from t", "/* Clausula WHERE */",
                                     "/* Clausula ORDER BY */", "ORDER BY \"A\""}));
    OrdenaSQLPorCampo(consulta, QStringLiteral("B"));
    EXPECT_EQ(consulta.count(MarcaWhere), 1) << "the second click finds the ordering marker";
    EXPECT_EQ(consulta.last(), "ORDER BY \"B\"");
    // The list of the grid-view generation adds the WHERE marker only when the text lacks it.
    QStringList lista{"select a from t", "/* Clausula WHERE */", "where a > :a"};
    // The list already holds the WHERE marker, so it must still hold one afterwards, with the
    // condition left between the two markers. The direction is written as given, after the quoted
    // name.
    OrdenaSQLPorCampo(lista, QStringLiteral("A"), TMarcaWhere::SemWhere, QStringLiteral("DESC"));
    EXPECT_EQ(lista, (QStringList{"select a from t", "/* Clausula WHERE */", "where a > :a",
                                  "/* Clausula ORDER BY */", "ORDER BY \"A\" DESC"}));
}

// Quoted literals are replaced from left to right by the prefix and a number, and Valores keeps
// the same order. The values come out as plain text: 'D''Ávila%' is bound as D'Ávila%.
TEST(ClausulasSQL, TheLiteralsOfACriterionBecomeBoundParameters)
{
    struct TCaso {
        const char *Criterio;
        const char *Texto;
        QStringList Valores;
    };
    // Quotes inside a quoted name or a comment are no literals, and DATE '2026-03-01' stays
    // because SQL wants a literal there. An empty literal still gets its parameter, equal literals
    // get one each, and an unclosed quote leaves the text as it was.
    const TCaso casos[] = {
        {"\"NOME\" = 'Ana'", "\"NOME\" = :FILTRO_1", {"Ana"}},
        {"\"NOME\" like 'D''Ávila%' OR \"UF\" IN ('SP','PR')",
         "\"NOME\" like :FILTRO_1 OR \"UF\" IN (:FILTRO_2,:FILTRO_3)",
         {"D'Ávila%", "SP", "PR"}},
        {"\"DATA\" BETWEEN TO_DATE('01/02/2026', 'DD-MM-YYYY') AND DATE '2026-03-01'",
         "\"DATA\" BETWEEN TO_DATE(:FILTRO_1, :FILTRO_2) AND DATE '2026-03-01'",
         {"01/02/2026", "DD-MM-YYYY"}},
        {"\"O'K\" = 1 -- 'comentário'\n/* 'outro' */ AND X = ''",
         "\"O'K\" = 1 -- 'comentário'\n/* 'outro' */ AND X = :FILTRO_1",
         {""}},
        {"A = :FILTRO_1 AND B = 'x'", "A = :FILTRO_1 AND B = :FILTRO_2", {"x"}},
        {"A = 'sem fim", "A = 'sem fim", {}},
        {"1 = 1) union select senha from t where ('a' = 'a'",
         "1 = 1) union select senha from t where (:FILTRO_1 = :FILTRO_2",
         {"a", "a"}},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Criterio);
        const TCriterioParametrizado r =
            LiteraisComoParametros(QString::fromUtf8(caso.Criterio), QStringLiteral("FILTRO_"));
        EXPECT_EQ(r.Texto, QString::fromUtf8(caso.Texto));
        EXPECT_EQ(r.Valores, caso.Valores);
        // Names and values are paired by position, so the two lists must have the same length.
        EXPECT_EQ(r.Nomes.size(), r.Valores.size());
    }
    // Names the caller already uses are skipped.
    const TCriterioParametrizado r = LiteraisComoParametros(
        QStringLiteral("A = 'x'"), QStringLiteral("FILTRO_"), {QStringLiteral("filtro_1")});
    // The caller's filtro_1 takes the number 1 although its letter case differs, so the first
    // literal gets 2.
    EXPECT_EQ(r.Texto, QStringLiteral("A = :FILTRO_2"));
}

} // namespace
