// The JSON documents of the PIX API: what a request writes (and leaves out), and what is read
// from the PSP's answers, problems included.
#include "banking/pix/PixSchemas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Reads the document's own text back into an object, so the checks look fields up by name and do
// not depend on the order in which they are written. Text that does not parse gives an empty
// object, where a missing key reads as an empty string or 0.
QJsonObject Json(const TPixSchema &ADocumento)
{
    return QJsonDocument::fromJson(ADocumento.AsJSON().toUtf8()).object();
}

TEST(PixSchemasTest, DueDateChargeWritesTheApiFields)
{
    TPIXCobVSolicitada cobv;
    cobv.DataDeVencimento = EncodeDate(2025, 3, 10);
    cobv.ValidadeAposVencimento = 30;
    cobv.Devedor.Cnpj = QStringLiteral("11222333000181");
    cobv.Devedor.Nome = QStringLiteral("Mercado Ação");
    // Three decimals on purpose: the amount has to come out as "1234.57", rounded to two places
    // and not cut to "1234.56".
    cobv.ValorOriginal = Currency::FromDouble(1234.567);
    cobv.Multa = {pvmPercentual, Currency(2)};
    // The modality is written as its API number: this one is expected as 3, and pdmValorFixo below
    // as 1.
    cobv.Juros = {pjmPercentualMesDiasCorridos, Currency::FromDouble(1.5)};
    cobv.Desconto.Modalidade = pdmValorFixo;
    cobv.Desconto.DescontosDataFixa.push_back({EncodeDate(2025, 3, 10), Currency(5)});
    cobv.Chave = QStringLiteral("fulano@banco.com.br");

    const QJsonObject json = Json(cobv);
    const QJsonObject calendario = json[QStringLiteral("calendario")].toObject();
    EXPECT_EQ(calendario[QStringLiteral("dataDeVencimento")].toString(),
              QStringLiteral("2025-03-10"));
    EXPECT_EQ(calendario[QStringLiteral("validadeAposVencimento")].toInt(), 30);
    // The whole object is compared, so an extra key, such as an empty "cpf" beside the "cnpj",
    // would fail here.
    EXPECT_EQ(json[QStringLiteral("devedor")].toObject(),
              (QJsonObject{{QStringLiteral("cnpj"), QStringLiteral("11222333000181")},
                           {QStringLiteral("nome"), QStringLiteral("Mercado Ação")}}));
    const QJsonObject valor = json[QStringLiteral("valor")].toObject();
    EXPECT_EQ(valor[QStringLiteral("original")].toString(), QStringLiteral("1234.57"));
    EXPECT_EQ(valor[QStringLiteral("multa")].toObject()[QStringLiteral("valorPerc")].toString(),
              QStringLiteral("2.00"));
    EXPECT_EQ(valor[QStringLiteral("juros")].toObject()[QStringLiteral("modalidade")].toInt(), 3);
    const QJsonObject desconto = valor[QStringLiteral("desconto")].toObject();
    EXPECT_EQ(desconto[QStringLiteral("modalidade")].toInt(), 1);
    // A discount of fixed amounts by date carries its values in "descontoDataFixa", so the
    // percentage key has to be absent, not written as zero.
    EXPECT_FALSE(desconto.contains(QStringLiteral("valorPerc")));
    EXPECT_EQ(desconto[QStringLiteral("descontoDataFixa")].toArray().size(), 1);
    EXPECT_FALSE(valor.contains(QStringLiteral("abatimento")));
    EXPECT_FALSE(json.contains(QStringLiteral("solicitacaoPagador")));

    TPIXCobVSolicitada lida;
    // Reading the text and writing it again must give the same text. This also covers fields that
    // are not checked one by one above, such as the key and the interest rate.
    ASSERT_TRUE(lida.LerJSON(cobv.AsJSON().toUtf8()));
    EXPECT_EQ(lida.AsJSON(), cobv.AsJSON());

    TPIXCobVRevisada revisada;
    revisada.Status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    // The exact text shows that a revision with nothing but its status set writes nothing else.
    EXPECT_EQ(revisada.AsJSON(),
              QStringLiteral("{\"status\":\"REMOVIDA_PELO_USUARIO_RECEBEDOR\"}"));
}

TEST(PixSchemasTest, ImmediateChargeAndItsAnswer)
{
    TPIXCobSolicitada cob;
    EXPECT_TRUE(cob.IsEmpty());
    cob.Expiracao = 3600;
    cob.ValorOriginal = Currency::FromCents(1050);
    cob.ModalidadeAlteracao = true;
    cob.Chave = QStringLiteral("11144477735");
    // The flag is set as a bool but written as the number 1; a JSON true would not compare equal.
    // The amount keeps its last zero: 1050 cents give "10.50".
    EXPECT_EQ(Json(cob)[QStringLiteral("valor")].toObject(),
              (QJsonObject{{QStringLiteral("original"), QStringLiteral("10.50")},
                           {QStringLiteral("modalidadeAlteracao"), 1}}));

    TPIXCobCompleta completa;
    ASSERT_TRUE(
        completa.LerJSON(R"({"calendario":{"criacao":"2024-05-01T12:00:00.000Z","expiracao":3600},
        "txid":"7978C0C97EA847E78E8849634473C1F1","revisao":2,"status":"CONCLUIDA",
        "loc":{"id":7788,"location":"pix.banco.test/qr/v2/1","tipoCob":"cob"},
        "location":"pix.banco.test/qr/v2/1","valor":{"original":"10.50"},
        "pix":[{"endToEndId":"E12345678202405011200abcdefghijk","txid":"7978C0C97EA847E78E8849634473C1F1",
                "valor":"10.50","horario":"2024-05-01T12:05:00.000Z"}]})"));
    EXPECT_EQ(completa.Status, stcCONCLUIDA);
    EXPECT_EQ(completa.Revisao, 2);
    EXPECT_EQ(completa.Loc.Id, 7788);
    EXPECT_EQ(completa.Loc.TipoCob, tcoCob);
    ASSERT_EQ(completa.Pix.size(), 1u);
    EXPECT_EQ(completa.Pix[0].Valor, Currency::FromCents(1050));
    EXPECT_EQ(completa.Pix[0].EndToEndId, QStringLiteral("E12345678202405011200abcdefghijk"));
    // Date-times count in days, so five minutes are 5/1440. The tolerance absorbs the rounding of
    // the subtraction; 1e-9 of a day is under a tenth of a millisecond.
    EXPECT_NEAR(completa.Pix[0].Horario - completa.Criacao, 5.0 / 1440, 1e-9);
    // Amounts are read at the API's two places, so that what is read writes back the same.
    TPIXCobCompleta miudo;
    ASSERT_TRUE(miudo.LerJSON(R"({"valor":{"original":".00100"},"loc":{"id":1e300}})"));
    EXPECT_EQ(miudo.ValorOriginal, Currency());
    // 1e300 does not fit a 64-bit id and is read as 0. With the amount also rounded to zero,
    // nothing is left to write and the document is "{}".
    EXPECT_EQ(miudo.Loc.Id, 0);
    EXPECT_EQ(miudo.AsJSON(), QStringLiteral("{}"));
    EXPECT_FALSE(completa.LerJSON("não é json"));
    // The object still held the charge read above. A failed read must return false and also clear
    // the old contents, or the earlier "CONCLUIDA" would pass for the new answer.
    EXPECT_EQ(completa.Status, stcNENHUM);
}

TEST(PixSchemasTest, LocationsAndProblems)
{
    TPIXLocationCobSolicitada solicitada;
    EXPECT_EQ(solicitada.AsJSON(), QStringLiteral("{}"));
    solicitada.TipoCob = tcoCobV;
    EXPECT_EQ(solicitada.AsJSON(), QStringLiteral("{\"tipoCob\":\"cobv\"}"));

    TPIXLocationCompleta loc;
    ASSERT_TRUE(loc.LerJSON(
        R"({"id":"9007199254740993","location":"pix.banco.test/qr/v2/x","tipoCob":"cob"})"));
    // The id arrives as text and is 2^53 + 1, which a double cannot hold: passing through one
    // would give 9007199254740992.
    EXPECT_EQ(loc.Id, 9007199254740993LL);
    EXPECT_EQ(loc.Criacao, 0);
    EXPECT_FALSE(Json(TPIXLocationCompleta()).contains(QStringLiteral("id")));

    TPIXProblema problema;
    ASSERT_TRUE(
        problema.LerJSON(R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida",
        "title":"Cobrança inválida.","status":400,"detail":"A requisição não respeita o schema.",
        "correlationId":"c-1","violacoes":[{"razao":"valor inválido","propriedade":"cob.valor.original","valor":"1,00"}]})"));
    EXPECT_EQ(problema.Status, 400);
    EXPECT_EQ(problema.Title, QStringLiteral("Cobrança inválida."));
    ASSERT_EQ(problema.Violacoes.size(), 1u);
    EXPECT_EQ(problema.Violacoes[0].Propriedade, QStringLiteral("cob.valor.original"));
    EXPECT_EQ(problema.Violacoes[0].Valor, QStringLiteral("1,00"));
    // The status is matched without regard to case, and an unknown word gives stcNENHUM instead of
    // an error.
    EXPECT_EQ(TextoParaStatusCobranca(QStringLiteral("ativa")), stcATIVA);
    EXPECT_EQ(TextoParaStatusCobranca(QStringLiteral("outro")), stcNENHUM);
}

} // namespace
