// The follow-up desk on the collection fixture, driven through its components offscreen: the
// opening state, the three criteria with their filters, the bands, the marks, the comments
// and routines, block and unblock, the transfers and the credit summary.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_AcompanhamentoCobranca.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Titulo.h"
#include "collection/U_Consulta_Inadimplente.h"
#include "collection/U_Titulo_Receber_Novo_Ocorrencia.h"
#include "frame/U_Login_Confirmacao.h"
#include "receivables/TituloReceberInterface.h"

#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/support/UiTest.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QSet>
#include <QTest>

using orlex::test::TUiScript;

namespace {

class Acompanhamento : public TCobrancaTestDatabase {
protected:
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        TCobrancaTestDatabase::SetUp();
        F = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
        orlex::test::ShowActive(F);
    }
    void TearDown() override
    {
        delete F;
        TCobrancaTestDatabase::TearDown();
    }

    // Criterion "Dias Vencimento" from..to days before the date, then the search.
    void PesquisaDias(int de, int ate, TDateTime data)
    {
        F->CBCriterio->SetItemIndex(0);
        F->CBCriterioChange(F->CBCriterio);
        F->CurrencyEdit1->SetValue(de);
        F->CurrencyEdit2->SetValue(ate);
        F->AdrockDateTimeEdit1->SetDate(data);
        orlex::test::Click(F->b_Localiza);
    }

    // The documents listed (title keys, and "C" + key for cheques).
    QSet<QString> Documentos()
    {
        QSet<QString> r;
        TDataSet *q = F->Q_Acompanhamento_Operacional;
        for (int i = 1; i <= q->RecordCount(); ++i) {
            q->SetRecNo(i);
            if (q->FieldByName(QStringLiteral("ESPECIE"))->AsString() == u"CHE")
                r.insert(u'C' +
                         q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString());
            else
                r.insert(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString());
        }
        return r;
    }

    // The second user's login dialog answers as that user, proved.
    static void ConfirmaComo(TUiScript &script, const QString &usuario)
    {
        script.OnModal([usuario](TForm *f) {
            auto *login = dynamic_cast<TF_Login_Confirmacao *>(f);
            ASSERT_NE(login, nullptr);
            login->Usuario->SetText(usuario);
            login->Senha->SetText(QStringLiteral("segredo"));
            login->conectou = true;
            f->SetModalResult(mrOk);
        });
    }

    TF_Consulta_Acompanhamento_Operacional *F = nullptr;
};

TEST_F(Acompanhamento, OpensEmptyWithTheListButtonsDisabledAndTheRulerChosen)
{
    EXPECT_EQ(F->Caption(), u"Acompanhamento de Inadimplência - Operacional");
    EXPECT_TRUE(F->Q_Acompanhamento_Operacional->Active());
    EXPECT_EQ(F->Q_Acompanhamento_Operacional->RecordCount(), 0);
    for (TControl *c :
         {static_cast<TControl *>(F->btnHistorico), static_cast<TControl *>(F->SpeedButton3),
          static_cast<TControl *>(F->SpeedButton1), static_cast<TControl *>(F->btnAdiciona),
          static_cast<TControl *>(F->btnModifica), static_cast<TControl *>(F->btnExclui)})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // Three active bands: the ruler is offered and chosen.
    ASSERT_EQ(F->CBCriterio->Items().size(), 3);
    EXPECT_EQ(F->CBCriterio->ItemIndex(), 2);
    // "Vencido de" takes the company's delay limit, "a" 999.
    EXPECT_EQ(F->CurrencyEdit1->Value(), 30);
    EXPECT_EQ(F->CurrencyEdit2->Value(), 999);
    EXPECT_FALSE(F->EnviarJurdico1->Enabled());
}

TEST_F(Acompanhamento, DaysCriterionListsTheWindowBothEndsIncludedWithTheUsersVisibility)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    // 2 (30 days), 3, 4, 5 of region 1; 10 of company 2 whose team includes agent 2. Title 9
    // (region 2) and 11 (agent 1, not in the user's team) are not the user's; the cheque is
    // 20 days overdue.
    EXPECT_EQ(Documentos(), (QSet<QString>{u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"10"_qs}));
    EXPECT_EQ(F->lblAtrasoDias->Caption(), u"Em Atraso 030 Dias:");
    EXPECT_TRUE(F->btnAdiciona->Enabled());
    EXPECT_TRUE(F->EnviarJurdico1->Enabled());
}

// "&Título" opens the current title through the receivables' registered opening, with the row's
// key; the button follows the list's rows.
TEST_F(Acompanhamento, TheTitleButtonOpensTheRowsTitleThroughTheReceivablesOpening)
{
    struct Registro final : IConsultaTituloReceber {
        std::vector<double> Chaves;
        void ConsultaTituloReceber(TComponent *, double chave) override { Chaves.push_back(chave); }
    } registro;
    IConsultaTituloReceber *anterior = orlex::receivables::ConsultaTituloReceberRegistrada();
    orlex::receivables::ConsultaTituloReceberRegistrada() = &registro;
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    TDataSet *ds = F->Q_Acompanhamento_Operacional;
    ASSERT_FALSE(ds->IsEmpty());
    EXPECT_TRUE(F->SpeedButton3->Enabled());
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->FieldByName(QStringLiteral("ESPECIE"))->AsString() != u"CHE")
            break;
    ASSERT_FALSE(ds->Eof());
    EXPECT_EQ(F->SpeedButton3->Caption(), u"&Título");
    const double chave = ds->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    F->SpeedButton3Click(F->SpeedButton3);
    orlex::receivables::ConsultaTituloReceberRegistrada() = anterior;
    EXPECT_EQ(registro.Chaves, std::vector<double>{chave});
}

TEST_F(Acompanhamento, PeriodWithoutChequesAndTheCompanyMemoTakesOnlyItsNumbers)
{
    F->CBCriterio->SetItemIndex(1);
    F->CBCriterioChange(F->CBCriterio);
    F->cxDateEdit1->SetDate(EncodeDate(2024, 1, 1));
    F->AdrockDateTimeEdit2->SetDate(EncodeDate(2024, 5, 10));
    orlex::test::Click(F->b_Localiza);
    EXPECT_TRUE(Documentos().contains(u"C1"_qs));
    EXPECT_EQ(F->lblAtrasoDias->Caption(), u"Em Atraso:");

    F->CheckBox1->SetChecked(false);
    F->edtEmpresa->SetLines({u"2"_qs, u"abc"_qs, QString()});
    orlex::test::Click(F->b_Localiza);
    // Company 2 only: title 10 (agent 2 of the user's team); 11's agent is not in it.
    EXPECT_EQ(Documentos(), (QSet<QString>{u"10"_qs}));
    EXPECT_EQ(F->MontaListaEmpresas(), u"2, abc");
}

TEST_F(Acompanhamento, RulerCountsTheBandsFiltersToTheFirstAndRegistersTheTickedRoutines)
{
    orlex::test::Click(F->b_Localiza);
    // 1 - 30: title 14 (one day late, the band's first day), 1, the cheque, 2 and 10 (30 days,
    // its last day); 31 - 60: title 3; 61 - 90: title 4 (its last day); in none: title 5 (120
    // days), 12 (due today) and 13 (due tomorrow).
    auto *l1 = dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("lblQtdeTitulo_1")));
    auto *l2 = dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("lblQtdeTitulo_2")));
    auto *l3 = dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("lblQtdeTitulo_3")));
    auto *l4 = dynamic_cast<TLabel *>(F->FindComponent(QStringLiteral("lblQtdeTitulo_4")));
    ASSERT_TRUE(l1 && l2 && l3 && l4);
    EXPECT_EQ(l1->Caption(), u"5");
    EXPECT_EQ(l2->Caption(), u"1");
    EXPECT_EQ(l3->Caption(), u"1");
    EXPECT_EQ(l4->Caption(), u"");
    EXPECT_FALSE(F->btnAnterior->Enabled());
    EXPECT_FALSE(F->btnPosterior->Enabled());
    EXPECT_EQ(Documentos(), (QSet<QString>{u"1"_qs, u"2"_qs, u"10"_qs, u"14"_qs, u"C1"_qs}));

    // Both routines of the band for the five marked rows: ten comments; the routine with ten
    // days to the next contact dates them at the server's day + 10.
    orlex::test::Click(F->btSelecionarTodos);
    TDataSet *acoes = F->Q_AcaoRealizar;
    ASSERT_EQ(acoes->RecordCount(), 2);
    for (int i = 1; i <= 2; ++i) {
        acoes->SetRecNo(i);
        acoes->Edit();
        acoes->FieldByName(QStringLiteral("REGISTRAR_ACAO"))->SetAsInteger(1);
        acoes->Post();
    }
    {
        TUiScript script;
        script.Answer(mrYes);
        orlex::test::Click(F->B_ConfirmaAcao);
    }
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER")).toInt(),
        10);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_CHEQUE_PRE = 1"
                                   "   AND SEQUENCIAL_TITULO_RECEBER IS NULL"))
                  .toInt(),
              2);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                                   " WHERE ID_PARAM_REGUA_COBRANCA_ROTINA = 1"
                                   "   AND DATA_PROX_OCORRENCIA = :D"),
                    {{QStringLiteral("D"), EncodeDate(2024, 5, 20)}})
                  .toInt(),
              5);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                                   " WHERE ID_PARAM_REGUA_COBRANCA_ROTINA = 2"
                                   "   AND DATA_PROX_OCORRENCIA IS NULL"))
                  .toInt(),
              5);
}

TEST_F(Acompanhamento, BlockUnblockAndNegativateAppendTheirRowsAndTheColoursFollow)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2.0));
    const auto cor = [this, q] {
        TColor fundo = clWindow, texto = clWindowText;
        F->cxGridPrincipalDBTableView1CustomDrawCell(nullptr, q->RecNo(), nullptr, false, fundo,
                                                     texto);
        return texto;
    };
    // Customer 101 has no block row: blue.
    EXPECT_EQ(cor(), clBlue);
    const auto linhas = [this](const char *onde) {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                                    " WHERE CODIGO_CLIENTE = 101 AND ") +
                     QLatin1String(onde))
            .toInt();
    };
    {
        TUiScript script;
        script.Answer(mrYes);
        F->Desbloquear1Click(nullptr);
    }
    EXPECT_EQ(linhas("TIPO = 'D' AND MOTIVO = 'LIBERADO' AND TIPO_MOTIVO = 0 AND "
                     "USUARIO = 'MSILVA'"),
              1);
    ASSERT_EQ(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsInteger(), 2);
    EXPECT_EQ(cor(), clWindowText);
    {
        TUiScript script;
        script.Answer(mrNo); // No still refreshes the list, writing nothing
        F->Bloquear1Click(nullptr);
        EXPECT_EQ(script.Last().Request.Text,
                  u"Deseja bloquear o cliente MERCADO BOM PRECO LTDA FILIAL ROLANDIA ?");
    }
    EXPECT_EQ(linhas("TIPO = 'B'"), 0);
    {
        TUiScript script;
        script.Answer(mrYes);
        F->BloquerCliente1Click(nullptr);
    }
    EXPECT_EQ(linhas("TIPO = 'B' AND MOTIVO = 'Negativado' AND TIPO_MOTIVO = 7"), 1);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2.0));
    EXPECT_EQ(cor(), clRed);
    // A doubtful document is green whatever the reason (title 4, customer 102 negativated).
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 4.0));
    EXPECT_EQ(cor(), clGreen);

    // A user without an employee row is refused by name, nothing written.
    Usuario(QStringLiteral("OUTRO"));
    TUiScript script;
    script.Answer(mrOk);
    F->Bloquear1Click(nullptr);
    EXPECT_EQ(script.Last().Request.Text, u"O usuário  não tem permissão para bloquear clientes!");
}

TEST_F(Acompanhamento, DoubtfulTransferWritesTheOccurrenceWithTheConfirmingUserAndNoWriteOff)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3.0));
    EXPECT_TRUE(F->EnviarDuvidoso1->Enabled());
    TUiScript script;
    ConfirmaComo(script, QStringLiteral("jsouza"));
    script.OnModal([](TForm *f) {
        auto *o = dynamic_cast<TF_Titulo_Receber_Novo_Ocorrencia *>(f);
        ASSERT_NE(o, nullptr);
        o->MainTable->FieldByName(QStringLiteral("OCORRENCIA"))
            ->SetAsString(QStringLiteral("Cliente em recuperação judicial"));
        o->B_GravaClick(o->B_Grava);
    });
    F->EnviarDuvidoso1Click(nullptr);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 3 AND TIPO_OCORRENCIA = 'D'"
                                   "   AND USUARIO = 'MSILVA' AND USUARIO_CONFIRMACAO = 'JSOUZA'"
                                   "   AND STATUS = 'A'"))
                  .toInt(),
              1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 3"))
                  .toInt(),
              0);
    // The list is searched again: the title is now green and "Enviar Duvidoso" off for it.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3.0));
    EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_OCORRENCIA_D"))->AsString(), u"D");
    EXPECT_FALSE(F->EnviarDuvidoso1->Enabled());
}

TEST_F(Acompanhamento, LegalTransferWritesTheOccurrenceAndTheWriteOffLineInOneStep)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    ASSERT_TRUE(
        F->Q_Acompanhamento_Operacional->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3.0));
    // 45 days overdue with fine and interest in increment 1; no discount date (the
    // figures before the write-off settles the title).
    const QHash<QString, QVariant> hoje{{QStringLiteral("D"), EncodeDate(2024, 5, 10)}};
    const double multa =
        Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(3, :D) FROM DUAL"),
              hoje)
            .toDouble();
    const double mora =
        Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(3, :D) FROM DUAL"),
              hoje)
            .toDouble();
    EXPECT_GT(multa, 0);
    EXPECT_GT(mora, 0);
    TUiScript script;
    ConfirmaComo(script, QStringLiteral("RLIMA"));
    script.OnModal([](TForm *f) {
        auto *o = dynamic_cast<TF_Titulo_Receber_Novo_Ocorrencia *>(f);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->DBEdit1->Enabled());
        o->MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsInteger(900);
        o->MainTable->FieldByName(QStringLiteral("OCORRENCIA"))
            ->SetAsString(QStringLiteral("Ação de cobrança"));
        o->B_GravaClick(o->B_Grava);
    });
    F->EnviarJurdico1Click(nullptr);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 3 AND TIPO_OCORRENCIA = 'J'"
                                   "   AND CODIGO_FORNECEDOR = 900"
                                   "   AND USUARIO_CONFIRMACAO = 'RLIMA'"))
                  .toInt(),
              1);
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                             " WHERE SEQUENCIAL_TITULO_RECEBER = 3 AND CODIGO_TIPO_BAIXA = 80"
                             "   AND VALOR_BRUTO = 800 AND DESCONTO1 = 0 AND ACRESCIMO2 = 0"
                             "   AND ABS(ACRESCIMO1 - :A) < 0.000001 AND DATA = :D"
                             "   AND CONTA_ACRESCIMO1 = 3101 AND CONTA_DESCONTO2 = 4102"),
              {{QStringLiteral("A"), multa + mora}, {QStringLiteral("D"), EncodeDate(2024, 5, 10)}})
            .toInt(),
        1);
}

// The rebate goes into the write-off's discount whatever the dates, as in the settle
// action: title 3 has no discount date, so only the rebate is there.
TEST_F(Acompanhamento, LegalTransferAddsTheRebateOutsideTheDiscountDate)
{
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ABATIMENTO = 15"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = 3"));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET REC_DESCONTO1_ABATIMENTO = 1,"
                           " REC_DESCONTO2_ABATIMENTO = 0"));
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    ASSERT_TRUE(
        F->Q_Acompanhamento_Operacional->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3.0));
    TUiScript script;
    ConfirmaComo(script, QStringLiteral("RLIMA"));
    script.OnModal([](TForm *f) {
        auto *o = dynamic_cast<TF_Titulo_Receber_Novo_Ocorrencia *>(f);
        ASSERT_NE(o, nullptr);
        o->MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsInteger(900);
        o->MainTable->FieldByName(QStringLiteral("OCORRENCIA"))
            ->SetAsString(QStringLiteral("Ação de cobrança"));
        o->B_GravaClick(o->B_Grava);
    });
    F->EnviarJurdico1Click(nullptr);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 3 AND DESCONTO1 = 15"
                                   "   AND DESCONTO2 = 0"))
                  .toInt(),
              1);
}

TEST_F(Acompanhamento, ModifyingALongCommentKeepsItsWholeText)
{
    const QString longo = QString(150, u'a') + QString(350, u'b');
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                           " (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO,"
                           "  DATA_OCORRENCIA, USUARIO) VALUES (50, 2, :C, :D, 'MSILVA')"),
            {{QStringLiteral("C"), longo}, {QStringLiteral("D"), EncodeDate(2024, 5, 2)}});
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    ASSERT_TRUE(
        F->Q_Acompanhamento_Operacional->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2.0));
    ASSERT_EQ(F->Q_Comentario->RecordCount(), 1);
    TUiScript script;
    script.OnModal([](TForm *f) {
        auto *r = dynamic_cast<TF_AcompanhamentoCobranca *>(f);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->DBRichEdit1->Text().size(), 500);
        r->MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))
            ->SetAsDateTime(EncodeDate(2024, 5, 17));
        r->B_GravaClick(r->B_Grava);
    });
    F->btnModificaClick(F->btnModifica);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COMENTARIO FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                                   " WHERE ID_COMENTARIO_TITULO_RECEBER = 50"))
                  .toString(),
              longo);
    EXPECT_EQ(Valor(QStringLiteral("SELECT DATA_PROX_OCORRENCIA FROM"
                                   " ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                                   " WHERE ID_COMENTARIO_TITULO_RECEBER = 50"))
                  .toDouble(),
              EncodeDate(2024, 5, 17));
}

TEST_F(Acompanhamento, HiddenTransferItemsActThroughTheirShortcuts)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    ASSERT_TRUE(
        F->Q_Acompanhamento_Operacional->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3.0));
    TUiScript script;
    script.OnModal([](TForm *f) { f->SetModalResult(mrCancel); }); // no password: nothing
    orlex::test::Press(F, Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(script.ModalForms().size(), size_t(1));
    EXPECT_EQ(script.ModalForms().front(), u"TF_Login_Confirmacao");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER")).toInt(),
        1);
}

TEST_F(Acompanhamento, LossTransferNeedsTheConfirmingUsersLossRight)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    ASSERT_TRUE(
        F->Q_Acompanhamento_Operacional->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3.0));
    TUiScript script;
    ConfirmaComo(script, QStringLiteral("RLIMA"));
    script.Answer(mrOk);
    F->EnviarPerdasMercantis1Click(nullptr);
    EXPECT_EQ(script.Last().Request.Text, u"O usuário RLIMA não tem permissão para esta operação");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER")).toInt(),
        1);
}

} // namespace

// Select all, invert and unselect all mark the rows the grid shows and leave the cursor on
// its row; inverting takes each row's own mark.
TEST_F(Acompanhamento, MarksOfEveryRowSelectInvertAndClear)
{
    PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    TField *selecionado = q->FieldByName(QStringLiteral("SELECIONADO"));
    const auto marcados = [&] {
        QSet<QString> r;
        TField *titulo = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        for (int i = 1; i <= q->RecordCount(); ++i)
            if (q->RowValue(i, selecionado).toInt() == 1)
                r.insert(q->RowValue(i, titulo).toString());
        return r;
    };
    q->SetRecNo(3);
    const QString atual = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
    orlex::test::Click(F->btSelecionarTodos);
    EXPECT_EQ(marcados(), (QSet<QString>{u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"10"_qs}));
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 4));
    q->Edit();
    selecionado->SetAsInteger(0); // the grid's check box
    q->Post();
    q->SetRecNo(3);
    orlex::test::Click(F->btInverterSelecao);
    EXPECT_EQ(marcados(), (QSet<QString>{u"4"_qs}));
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString(), atual);
    orlex::test::Click(F->btDesmarcarTodos);
    EXPECT_TRUE(marcados().isEmpty());
    EXPECT_EQ(q->State(), dsBrowse);
}

// The title search lists the customer's open documents due today or earlier: yesterday's and
// today's titles and the overdue cheque, not tomorrow's title nor one paid in full.
TEST_F(Acompanhamento, TitleSearchListsWhatIsDueTodayOrEarlier)
{
    TUiScript script;
    script.OnModal([](TForm *f) {
        auto *pesquisa = dynamic_cast<TF_Consulta_Acompanhamento_Operacional_Titulo *>(f);
        ASSERT_NE(pesquisa, nullptr);
        orlex::test::Type(pesquisa->edtCliente, QStringLiteral("102"));
        orlex::test::Click(pesquisa->B_OK);
    });
    orlex::test::Press(F, Qt::Key_T, Qt::ControlModifier); // "Consulta Título"
    QTRY_COMPARE(script.ModalForms().size(), size_t(1));
    const QSet<QString> listados = Documentos();
    const struct {
        const char *Documento, *Vencimento;
        bool Listado;
    } casos[] = {
        {"14", "09/05, yesterday", true},  {"12", "10/05, today", true},
        {"13", "11/05, tomorrow", false},  {"3", "26/03", true},
        {"C1", "20/04, the cheque", true}, {"8", "01/04, paid in full by a line", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(listados.contains(QLatin1String(c.Documento)), c.Listado)
            << c.Documento << " due " << c.Vencimento;
    EXPECT_TRUE(F->EnviarJurdico1->Enabled());
}

// "Vencimentos Anteriores" of a row, criterion "Dias Vencimento": the customer's titles that
// are late by more than 0 days and fewer than "Vencido de", in the count that enables the
// button and in the window's list alike. Customer 102's titles without a settlement date are
// late by 0 (title 12), 1 (14), 39 (8, paid in full by a line), 45 (3) and 90 days (4); title
// 13 is due tomorrow.
TEST_F(Acompanhamento, EarlierDueDatesAreLateByLessThanTheChosenDays)
{
    const struct {
        int Dias;
        QSet<QString> Titulos;
    } casos[] = {
        {1, {}}, // title 14, one day late, is not fewer than 1; 12, due today, never counts
        {2, {u"14"_qs}},
        {39, {u"14"_qs}}, // title 8, 39 days late, is not fewer than 39
        {40, {u"14"_qs, u"8"_qs}},
        {45, {u"14"_qs, u"8"_qs}}, // title 3 is 45 days late
        {46, {u"14"_qs, u"8"_qs, u"3"_qs}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Dias);
        PesquisaDias(c.Dias, 999, EncodeDate(2024, 5, 10));
        ASSERT_TRUE(F->Q_Acompanhamento_Operacional->Locate(
            QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 4.0));
        EXPECT_EQ(F->b_Vencimento->Enabled(), !c.Titulos.isEmpty());
        QSet<QString> listados;
        TUiScript script;
        script.OnModal([&listados](TForm *f) {
            auto *janela = dynamic_cast<TF_Consulta_Inadimplente *>(f);
            ASSERT_NE(janela, nullptr);
            TDataSet *lista = janela->Q_Inadimplente;
            for (lista->First(); !lista->Eof(); lista->Next())
                listados.insert(
                    lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString());
            f->SetModalResult(mrCancel);
        });
        if (F->b_Vencimento->Enabled())
            orlex::test::Click(F->b_Vencimento);
        else
            F->b_VencimentoClick(nullptr); // the window's own list, empty as the count
        EXPECT_EQ(listados, c.Titulos);
    }
}

// "Exclui" on a comment: the author deletes it only while BO_PERMITE_USUARIO_EXCLUIR is 1, any
// collection user of the company (a row of PARAMETROS_USUARIO_COBRANCA) only while
// BO_PERMITE_OUTROS_EXCLUIR is 1; otherwise the box says so and the comment stays.
TEST_F(Acompanhamento, CommentsAreDeletedByTheRightsOfTheSalesParameters)
{
    const struct {
        int DoAutor, DosOutros;
        bool UsuarioCobranca;
        const char *Autor;
        bool Exclui;
    } casos[] = {
        {1, 0, false, "MSILVA", true}, {0, 0, false, "MSILVA", false},
        {0, 0, true, "MSILVA", false}, {1, 0, false, "JSOUZA", false},
        {0, 1, true, "JSOUZA", true},  {0, 1, false, "JSOUZA", false},
        {0, 1, true, "MSILVA", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << c.DoAutor << c.DosOutros << c.UsuarioCobranca << ' ' << c.Autor);
        Executa(QStringLiteral("DELETE FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"));
        Executa(QStringLiteral("DELETE FROM ORLEX_VEN.PARAMETROS_USUARIO_COBRANCA"));
        Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET BO_PERMITE_USUARIO_EXCLUIR = :A,"
                               " BO_PERMITE_OUTROS_EXCLUIR = :O WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("A"), c.DoAutor}, {QStringLiteral("O"), c.DosOutros}});
        if (c.UsuarioCobranca)
            Executa(QStringLiteral("INSERT INTO ORLEX_VEN.PARAMETROS_USUARIO_COBRANCA"
                                   " (CODIGO_EMPRESA, USUARIO) VALUES (1, 'MSILVA')"));
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER"
                               " (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER,"
                               "  COMENTARIO, DATA_OCORRENCIA, USUARIO)"
                               " VALUES (60, 2, 'Ligar na segunda', DATE '2024-05-08', :U)"),
                {{QStringLiteral("U"), QLatin1String(c.Autor)}});
        PesquisaDias(30, 999, EncodeDate(2024, 5, 10));
        ASSERT_TRUE(F->Q_Acompanhamento_Operacional->Locate(
            QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2.0));
        ASSERT_EQ(F->Q_Comentario->RecordCount(), 1);
        TUiScript script;
        script.Answer(c.Exclui ? mrYes : mrOk); // the record form's question, or the box
        orlex::test::Click(F->btnExclui);
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"))
                      .toInt(),
                  c.Exclui ? 0 : 1);
        if (!c.Exclui) {
            EXPECT_EQ(script.Last().Request.Text,
                      u"Não foi possível excluir o comentário. Por favor, verifique os parametros "
                      u"de \"Crédito e Cobrança\" nos Parâmetros de Vendas!");
        }
    }
}

// The region code's exit check accepts only the user's own regions (region 2 is another user's,
// 3 no one's) unless the user may see every region, and names the accepted region.
TEST_F(Acompanhamento, RegionExitAcceptsOnlyTheUsersRegions)
{
    struct Caso {
        int regiao;
        int permissao;
        bool aceita;
    };
    for (const Caso &c : {Caso{1, 0, true}, Caso{2, 0, false}, Caso{3, 0, false},
                          Caso{2, 1, true}, Caso{3, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "region " << c.regiao << " right " << c.permissao);
        F->PermissaoUsuarioR = c.permissao;
        F->CEdit3->SetValue(c.regiao);
        TUiScript script;
        if (c.aceita) {
            F->CEdit3Exit(F->CEdit3);
            EXPECT_TRUE(script.Shown().empty());
            EXPECT_EQ(F->lbRegiao->Caption(), c.regiao == 1 ? u"NORTE DO PARANÁ"_qs
                                                            : u"OESTE CATARINENSE"_qs);
        } else {
            script.Answer(mrOk);
            EXPECT_THROW(F->CEdit3Exit(F->CEdit3), EAbort);
            ASSERT_EQ(script.Shown().size(), 1u);
            EXPECT_EQ(script.Last().Request.Text,
                      u"Região de Venda não cadastrada para o usuário!");
        }
    }
}
