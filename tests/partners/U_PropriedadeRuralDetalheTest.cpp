// The rural property window and its five child windows, opened from the customer register's
// tab "Propriedades Rurais" on a copy of the demo database (the company farming): the demo's
// farm on its pages, the possession switch, the postal-code fill and its refusal, child rows
// added and changed through their windows (a new property saved before its first child), a
// lease contract's proposed due date, and a child save the database refuses leaving nothing
// written; every write inside the entity detail's open transaction.
#include "partners/U_PropriedadeRuralDetalhe.h"
#include "partners/U_PropriedadeRuralCulturaDetalhe.h"
#include "partners/U_PropriedadeRuralDetalheArrendatario.h"
#include "partners/U_PropriedadeRuralDetalheMatricula.h"
#include "partners/U_PropriedadeRuralSocioDetalhe.h"
#include "partners/U_PropriedadeRuralTalhaoDetalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "frame/U_Funcoes.h"
#include "platform/ui/Dialogs.h"

#include <QDate>

using orlex::test::Click;

namespace {

class Propriedade : public ClienteFixture {
protected:
    void AntesDoDetalhe() override
    {
        Executa(QStringLiteral("UPDATE ORLEX_FIS.EMPRESA SET RAMO_ATIVIDADE = 'AGRI'"
                               " WHERE CODIGO_EMPRESA = 1"));
    }
    // The register on the natural person, its property tab, the property of the code current.
    void AbreFazenda(int codigo)
    {
        Abre(JoaoBatista);
        ClicaAba(C->TabPropriedade);
        TQuery *q = C->Q_Propriedade;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Propriedade Rural"))->AsInteger() == codigo)
                return;
        FAIL() << codigo;
    }
    QString Linha(const QString &sql, const QHash<QString, QVariant> &p = {})
    {
        return Valor(sql, p).toString();
    }
    static TF_PropriedadeRuralDetalhe *Janela(TForm *f)
    {
        auto *p = dynamic_cast<TF_PropriedadeRuralDetalhe *>(f);
        EXPECT_NE(p, nullptr);
        return p;
    }
};

// The demo's own farm: the lease page hidden and the possession fixed, the collection point
// shown on a farming company, the child lists with their looked-up names; a picture of each
// page and of each child window; the variety of a crop and the current crop of a plot changed
// and stored.
TEST_F(Propriedade, TheDemoFarmShowsItsPagesAndStoresChangedChildRows)
{
    AbreFazenda(101);
    Script.OnModal([this](TForm *f) {
        TF_PropriedadeRuralDetalhe *p = Janela(f);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Caption(), QStringLiteral("Propriedade Rural"));
        EXPECT_EQ(p->FimEscrita, orlex::frame::TFimEscrita::NoTrabalhoAberto);
        EXPECT_EQ(p->dbeNome->Text(), QString::fromUtf8("SÍTIO BOA ESPERANÇA"));
        EXPECT_FALSE(p->tsArrendatario->TabVisible());
        EXPECT_FALSE(p->AdrockDBRadioGroup1->Enabled());
        EXPECT_TRUE(p->dbePostoColeta->Visible());
        EXPECT_EQ(p->dbeNomePosto->Text(), QString::fromUtf8("POSTO MARINGÁ"));
        EXPECT_EQ(p->Q_CulturaSafra->RecordCount(), 2);
        EXPECT_EQ(p->Q_Talhao->RecordCount(), 2);
        EXPECT_EQ(p->Q_Socios->RecordCount(), 2);
        EXPECT_EQ(p->Q_Matricula->RecordCount(), 1);
        EXPECT_EQ(
            p->Q_CulturaSafra->FieldByName(QString::fromUtf8("Descrição Cultura"))->AsString(),
            QStringLiteral("SOJA"));
        EXPECT_EQ(p->Q_CulturaSafra->FieldByName(QStringLiteral("Safra / Safrinha"))->AsString(),
                  QStringLiteral("Safra"));
        EXPECT_EQ(p->Q_Socios->FieldByName(QStringLiteral("Percentual do Capital"))->DisplayText(),
                  QStringLiteral("30,00"));
        for (TTabSheet *aba : {p->tsGeral, p->tsDadosTecnicos, p->tsMatriculas, p->tsCultura,
                               p->tsTalhao, p->tsProfissionais, p->tsSocios}) {
            ClicaAba(aba);
            EXPECT_FALSE(orlex::test::SavePicture(p, QStringLiteral("TF_PropriedadeRuralDetalhe_") +
                                                         aba->Name())
                             .isEmpty());
        }
        // The crop's variety, through its window.
        ClicaAba(p->tsCultura);
        p->Q_CulturaSafra->First();
        Script.OnModal([](TForm *j) {
            auto *w = static_cast<TF_PropriedadeRuralCulturaDetalhe *>(j);
            EXPECT_EQ(w->Caption(), QStringLiteral("Propriedade Rural Cultura"));
            EXPECT_EQ(w->dbeDescCultura->Text(), QStringLiteral("SOJA"));
            Digita(w, w->dbeVariedade, QStringLiteral("102"));
            EXPECT_EQ(w->dbeDescVariedade->Text(), QStringLiteral("NS 5959 IPRO"));
            Digita(w, w->dbeVariedade, QStringLiteral("999"));
            EXPECT_EQ(w->dbeDescVariedade->Text(), QString());
            Digita(w, w->dbeVariedade, QStringLiteral("102"));
            orlex::test::SavePicture(w, QStringLiteral("TF_PropriedadeRuralCulturaDetalhe"));
            Click(w->B_Grava);
        });
        orlex::test::DoubleClick(p->GridSafra);
        // The plot's current crop.
        ClicaAba(p->tsTalhao);
        Script.OnModal([](TForm *j) {
            auto *w = static_cast<TF_PropriedadeRuralTalhaoDetalhe *>(j);
            EXPECT_EQ(w->Caption(), QString::fromUtf8("Propriedade Rural Talhão"));
            Digita(w, w->dbeCulturaAtual, QStringLiteral("3"));
            EXPECT_EQ(w->dbeDescCulturaAtual->Text(), QStringLiteral("TRIGO"));
            orlex::test::SavePicture(w, QStringLiteral("TF_PropriedadeRuralTalhaoDetalhe"));
            Click(w->B_Grava);
        });
        Click(p->BtModificaTalhao);
        for (auto [aba, botao] : {std::pair{p->tsSocios, p->btmodificasocio},
                                  std::pair{p->tsMatriculas, p->b_ModificaMatricula}}) {
            ClicaAba(aba);
            Script.OnModal([](TForm *j) {
                orlex::test::SavePicture(j, j->ClassName());
                Click(static_cast<TF_DetailGrid5 *>(j)->B_Sair);
            });
            Click(botao);
        }
        Click(p->B_Sair);
    });
    Click(C->b_mod_propriedade);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA PC"
                                   " JOIN ORLEX_AGR.VARIEDADE V ON V.ID_VARIEDADE = PC.ID_VARIEDADE"
                                   " WHERE V.CODIGO_VARIEDADE = 102")),
              1);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_AGR.TALHAO WHERE ID_CULTURA_ATUAL = 3")),
        1);
    EXPECT_TRUE(Database->InTransaction());
}

// The leased farm: its lease page with the contract; a new contract's due date proposed from
// the server's date and the validity in months, a later change of it kept.
TEST_F(Propriedade, ALeaseContractGetsItsDueDateFromTheValidity)
{
    AbreFazenda(103);
    Script.OnModal([this](TForm *f) {
        TF_PropriedadeRuralDetalhe *p = Janela(f);
        EXPECT_TRUE(p->tsArrendatario->TabVisible());
        ClicaAba(p->tsArrendatario);
        EXPECT_EQ(p->Q_Arrendatario->RecordCount(), 1);
        EXPECT_FALSE(
            orlex::test::SavePicture(p, QStringLiteral("TF_PropriedadeRuralDetalhe_tsArrendatario"))
                .isEmpty());
        Script.OnModal([this](TForm *j) {
            auto *w = static_cast<TF_PropriedadeRuralDetalheArrendatario *>(j);
            EXPECT_EQ(w->Caption(), QString::fromUtf8("Detalhes do Arrendatário"));
            EXPECT_DOUBLE_EQ(
                w->MainTable->FieldByName(QStringLiteral("VALOR_CUSTO_CONTRATO"))->AsFloat(), 0);
            Digita(w, w->DBEdit1, QStringLiteral("12"));
            const QDate base(1899, 12, 30);
            const QDate hoje = base.addDays(qint64(PegaDataServidor()));
            EXPECT_EQ(base.addDays(qint64(
                          w->MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsFloat())),
                      hoje.addMonths(12));
            Digita(w, w->dbeNumeroRegistro, QStringLiteral("AR-2026/007"));
            Digita(w, w->dbeNome, QStringLiteral("maria das dores"));
            orlex::test::SavePicture(w, QStringLiteral("TF_PropriedadeRuralDetalheArrendatario"));
            Click(w->B_Grava);
        });
        Click(p->b_AdicionaArrend);
        EXPECT_EQ(p->Q_Arrendatario->RecordCount(), 2);
        Click(p->B_Sair);
    });
    Click(C->b_mod_propriedade);
    EXPECT_EQ(Linha(QStringLiteral("SELECT NOME_PROPRIETARIO_ARRENDATARIO || '|' ||"
                                   " VALIDADE_CONTRATO FROM ORLEX_AGR.PROPRIEDADE_RURAL_ARRENDAT"
                                   " WHERE NUMERO_REGISTRO = 'AR-2026/007'")),
              QStringLiteral("MARIA DAS DORES|12"));
    EXPECT_TRUE(Database->InTransaction());
}

// A new property: the possession chosen while it is new, the postal code refused when the
// table lacks it and filling the city and state (the street only into an empty address), the
// property saved before its first crop (and kept when that crop is given up); then a crop save
// the database refuses leaves nothing written and the transaction open.
TEST_F(Propriedade, ANewPropertyIsSavedBeforeItsFirstCrop)
{
    Abre(JoaoBatista);
    ClicaAba(C->TabPropriedade);
    const int antes = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_AGR.PROPRIEDADE_RURAL"));
    Script.OnModal([this](TForm *f) {
        TF_PropriedadeRuralDetalhe *p = Janela(f);
        TQuery *q = p->MainTable;
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_TRUE(p->AdrockDBRadioGroup1->Enabled());
        EXPECT_FALSE(p->tsArrendatario->TabVisible());
        p->AdrockDBRadioGroup1->SetItemIndex(1);
        EXPECT_TRUE(p->tsArrendatario->TabVisible());
        p->AdrockDBRadioGroup1->SetItemIndex(0);
        EXPECT_FALSE(p->tsArrendatario->TabVisible());
        Digita(p, p->dbeNome, QStringLiteral("CHÁCARA SÃO JOSÉ"));
        Script.Answer(mrOk);
        Digita(p, p->dbeCEP, QStringLiteral("99999000"));
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Cep inexistente no cadastro!"));
        EXPECT_TRUE(q->FieldByName(QStringLiteral("Cidade"))->IsNull());
        Digita(p, p->dbeEndereco, QStringLiteral("ESTRADA DA LUZ"));
        Digita(p, p->dbeCEP, QStringLiteral("87013000"));
        EXPECT_EQ(q->FieldByName(QString::fromUtf8("Endereço"))->AsString(),
                  QStringLiteral("ESTRADA DA LUZ"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("Cidade"))->AsString(),
                  QString::fromUtf8("MARINGÁ"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("UF"))->AsString(), QStringLiteral("PR"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("Desc Estado"))->AsString(),
                  QString::fromUtf8("PARANÁ"));
        // What the register's list needs to show the property: its units and the registry's state.
        Digita(p, p->dbeUFCartorio, QStringLiteral("PR"));
        ClicaAba(p->tsDadosTecnicos);
        Digita(p, p->dbeUnidadeArea, QStringLiteral("UN"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("Desc Unidade Area"))->AsString(),
                  QStringLiteral("UNIDADE"));
        Digita(p, p->dbeUnidadeProdutividade, QStringLiteral("TON"));
        // The first crop saves the property; the crop given up, the property stays.
        ClicaAba(p->tsCultura);
        Script.OnModal([this](TForm *j) {
            auto *w = static_cast<TF_PropriedadeRuralCulturaDetalhe *>(j);
            EXPECT_EQ(w->RgPlantio->ItemIndex(), 0);
            Script.Answer(IDNO);
            Click(w->B_Sair);
        });
        Click(p->BtAdicionaSafra);
        EXPECT_EQ(q->State(), dsEdit);
        // A crop the database refuses.
        Script.OnModal([this](TForm *j) {
            auto *w = static_cast<TF_PropriedadeRuralCulturaDetalhe *>(j);
            Digita(w, w->dbeCultura, QStringLiteral("2"));
            Digita(w, w->dbeUnidadePlantio, QStringLiteral("UN"));
            Digita(w, w->dbeUnidadeProdutividade, QStringLiteral("TON"));
            Recusa("recusa_cultura", "BEFORE INSERT ON \"ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA\"");
            EXPECT_THROW(w->Grava(), EDatabaseError);
            Libera("recusa_cultura");
            EXPECT_EQ(
                Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_AGR.PROPRIEDADE_RURAL_CULTURA"
                                     " WHERE ID_CULTURA = 2 AND UNIDADE_PLANTIO = 'UN'"
                                     "   AND SAFRA_SAFRINHA = 1")),
                0);
            EXPECT_TRUE(Database->InTransaction());
            EXPECT_EQ(w->MainTable->State(), dsEdit); // back to be corrected
            Script.Answer(IDNO);
            Click(w->B_Sair);
        });
        Click(p->BtAdicionaSafra);
        EXPECT_EQ(p->Q_CulturaSafra->RecordCount(), 0);
        Click(p->B_Sair);
    });
    Click(C->b_add_propriedade);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_AGR.PROPRIEDADE_RURAL")), antes + 1);
    EXPECT_EQ(Linha(QStringLiteral("SELECT NOME || '|' || CIDADE || '|' || UF || '|' || TIPO_POSSE"
                                   " FROM ORLEX_AGR.PROPRIEDADE_RURAL WHERE NOME LIKE 'CH%'")),
              QString::fromUtf8("CHÁCARA SÃO JOSÉ|MARINGÁ|PR|P"));
    EXPECT_TRUE(Database->InTransaction());
}

} // namespace
