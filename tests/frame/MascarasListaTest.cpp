// How the lists show tax numbers and bank codes, whatever form the database holds them in.
#include "frame/MascarasLista.h"

#include "platform/db/DBClient.h"

#include <gtest/gtest.h>

namespace {

TEST(MascarasLista, ATaxNumberOfElevenOrFourteenDigitsTakesItsMaskAndAnyOtherTextStays)
{
    const std::pair<const char *, const char *> casos[] = {
        {"45321987000184", "45.321.987/0001-84"},
        {"52998224725", "529.982.247-25"},
        {"45.321.987/0001-84", "45.321.987/0001-84"}, // stored with its mask
        {"529.982.247-25", "529.982.247-25"},
        {"529 982 247 25", "529.982.247-25"},
        {"01607130000150", "01.607.130/0001-50"}, // the leading zero kept
        {"PY-80012345", "PY-80012345"},           // a foreign document
        {"AR-12345678901", "AR-12345678901"},     // eleven digits among letters
        {"123456789012", "123456789012"},         // neither length
        {"ISENTO", "ISENTO"},
        {"", ""},
    };
    for (const auto &[guardado, mostrado] : casos)
        EXPECT_EQ(orlex::frame::DocumentoMascarado(QString::fromUtf8(guardado)),
                  QString::fromUtf8(mostrado))
            << guardado;
}

// The masks come with each open of the data set, after its own handler, and change the display
// text only: a grid or a listing shows the mask, an edit and the stored value keep the text.
TEST(MascarasLista, EachOpenMasksTheDisplayTextOnly)
{
    TClientDataSet dados;
    dados.FieldDefs().Add("CPF_CNPJ", ftString, 20);
    dados.FieldDefs().Add("CODIGO_BANCO", ftInteger);
    dados.FieldDefs().Add("BANCO_TEXTO", ftString, 4);
    dados.FieldDefs().Add("OUTRO", ftString, 20);
    int proprio = 0;
    dados.AfterOpen = [&](TDataSet *) { ++proprio; };
    orlex::frame::MascaraListas(&dados, {"CPF_CNPJ", "OUTRO", "FALTA"},
                                {"CODIGO_BANCO", "BANCO_TEXTO"}, [] { return true; });
    struct TLinha {
        const char *Documento;
        QVariant Banco;
        const char *BancoTexto;
    };
    // Each round opens the data set afresh, with fields made anew.
    for (int vez = 1; vez <= 2; ++vez) {
        dados.Close();
        dados.CreateDataSet();
        for (const TLinha &l :
             {TLinha{"45321987000184", 1, "33"}, TLinha{"PY-80012345", 748, "104"},
              TLinha{nullptr, QVariant(), nullptr}}) {
            dados.Append();
            if (l.Documento)
                dados.FieldByName("CPF_CNPJ")->SetAsString(QString::fromUtf8(l.Documento));
            if (l.Banco.isValid())
                dados.FieldByName("CODIGO_BANCO")->SetAsInteger(l.Banco.toInt());
            if (l.BancoTexto)
                dados.FieldByName("BANCO_TEXTO")->SetAsString(QString::fromUtf8(l.BancoTexto));
            dados.FieldByName("OUTRO")->SetAsString(QStringLiteral("52998224725"));
            dados.Post();
        }
        EXPECT_EQ(proprio, vez);
        dados.First();
        EXPECT_EQ(dados.FieldByName("CPF_CNPJ")->DisplayText(), "45.321.987/0001-84");
        EXPECT_EQ(dados.FieldByName("CPF_CNPJ")->Text(), "45321987000184");
        EXPECT_EQ(dados.FieldByName("CPF_CNPJ")->AsString(), "45321987000184");
        EXPECT_EQ(dados.FieldByName("CODIGO_BANCO")->DisplayText(), "001");
        EXPECT_EQ(dados.FieldByName("CODIGO_BANCO")->AsInteger(), 1);
        EXPECT_EQ(dados.FieldByName("BANCO_TEXTO")->DisplayText(), "033");
        EXPECT_EQ(dados.FieldByName("BANCO_TEXTO")->Text(), "33");
        EXPECT_EQ(dados.FieldByName("OUTRO")->DisplayText(), "529.982.247-25");
        dados.Next();
        EXPECT_EQ(dados.FieldByName("CPF_CNPJ")->DisplayText(), "PY-80012345");
        EXPECT_EQ(dados.FieldByName("CODIGO_BANCO")->DisplayText(), "748");
        EXPECT_EQ(dados.FieldByName("BANCO_TEXTO")->DisplayText(), "104");
        dados.Next();
        EXPECT_EQ(dados.FieldByName("CPF_CNPJ")->DisplayText(), "");
        EXPECT_EQ(dados.FieldByName("CODIGO_BANCO")->DisplayText(), "");
        EXPECT_EQ(dados.FieldByName("BANCO_TEXTO")->DisplayText(), "");
    }
}

// A company abroad shows its documents as stored: they are no CPF or CNPJ there.
TEST(MascarasLista, AbroadTheDocumentsStayAsStoredAndTheBankCodesTakeTheirDigits)
{
    TClientDataSet dados;
    dados.FieldDefs().Add("CGC", ftString, 20);
    dados.FieldDefs().Add("CODIGO_BANCO", ftInteger);
    orlex::frame::MascaraListas(&dados, orlex::frame::ColunasDocumento, {"CODIGO_BANCO"},
                                [] { return false; });
    dados.CreateDataSet();
    dados.Append();
    dados.FieldByName("CGC")->SetAsString(QStringLiteral("45321987000184"));
    dados.FieldByName("CODIGO_BANCO")->SetAsInteger(1);
    dados.Post();
    EXPECT_EQ(dados.FieldByName("CGC")->DisplayText(), "45321987000184");
    EXPECT_EQ(dados.FieldByName("CODIGO_BANCO")->DisplayText(), "001");
}

} // namespace
