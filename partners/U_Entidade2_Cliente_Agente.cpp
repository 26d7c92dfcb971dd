/*
 * Edits one link between a customer and a sales representative, with its visit plan. A
 * representative typed or searched goes through VerificaAgente, which checks the sales region and
 * the block history. The chosen periodicity decides which day controls are visible, and on saving
 * ValidaVisita clears the day fields that it does not use. For a new row, saving, starting another
 * and closing all try Revive first and call the inherited handler only when it returns false. The
 * window depends on the open customer form for the region and for the revival.
 */
#include "partners/U_Entidade2_Cliente_Agente.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Detalhe.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_Agente, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormActivate),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick),
               ORLEX_HANDLER(DBRadioGroup1Click), ORLEX_HANDLER(b_agenteClick),
               ORLEX_HANDLER(AgenteKeyDown), ORLEX_HANDLER(AgenteExit))

TF_Entidade2_Cliente_Agente *F_Entidade2_Cliente_Agente = nullptr;

using namespace orlex::partners;

const QStringList &TF_Entidade2_Cliente_Agente::DiasSemana()
{
    // Position gives the weekday number, as ValidaVisita takes the index plus one. Order and
    // spelling must therefore match the texts held in the DESC_DIA_VISITA fields.
    static const QStringList dias{QStringLiteral("Domingo"), QStringLiteral("Segunda"),
                                  QStringLiteral("Terça"),   QStringLiteral("Quarta"),
                                  QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                                  QStringLiteral("Sábado")};
    return dias;
}

// Requires the customer form to exist. A null result means that the customer has no sales region
// yet.
QVariant TF_Entidade2_Cliente_Agente::RegiaoCliente() const
{
    return F_Entidade2_Cliente->qryCliente->FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))
        ->Value();
}

void TF_Entidade2_Cliente_Agente::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    // If the detail window does not exist, the entity counts as inactive and the record is shown
    // locked.
    const bool ativa =
        F_Entidade2_Detalhe &&
        F_Entidade2_Detalhe->qryEntidade->FieldByName(QStringLiteral("ATIVA"))->AsInteger() != 0;
    HabilitaControles(this, ativa);
    // HabilitaControles has just disabled the controls, so the exit button is switched back on to
    // leave a way out.
    if (!ativa)
        B_Sair->SetEnabled(true);
    // A link's representative never changes.
    const bool novo = ativa && MainTable && MainTable->State() == dsInsert;
    // This must come after HabilitaControles, which would otherwise enable the code field again
    // for an existing link.
    DBEdit1->SetEnabled(novo);
    DBEdit1->SetColor(novo ? clWindow : clBtnFace);
    b_agente->SetEnabled(novo);
}

void TF_Entidade2_Cliente_Agente::FormActivate(TObject *Sender)
{
    // The qualified call goes straight to TRecordBase and skips anything TF_DetailGrid2 may add.
    // The day controls are then set for the loaded row, since no click on the group has happened
    // yet.
    TRecordBase::FormActivate(Sender);
    AplicaPeriodicidade();
}

void TF_Entidade2_Cliente_Agente::DBRadioGroup1Click(TObject *)
{
    AplicaPeriodicidade();
}

void TF_Entidade2_Cliente_Agente::AplicaPeriodicidade()
{
    // (the group's choice also reports while the layout is still being read)
    if (!DBRadioGroup1 || !DBComboBoxDiaMes || !lblDiaMes)
        return;
    // Without a choice the index is negative; the controls then keep their present visibility.
    const int item = DBRadioGroup1->ItemIndex();
    if (item < 0)
        return;
    // Values and Items run in parallel, so one index gives both the stored code and its label. S
    // and Q use one weekday, B uses two and M a day of the month; any other code hides all the day
    // controls.
    const QString periodicidade = DBRadioGroup1->Values().value(item);
    const bool semanal = periodicidade == u"S" || periodicidade == u"Q";
    const bool biSemanal = periodicidade == u"B";
    const bool mensal = periodicidade == u"M";
    // FormActivate also comes through here with a row that may only be browsed, and such a row
    // cannot take a value.
    if ((semanal || biSemanal) && MainTable &&
        (MainTable->State() == dsEdit || MainTable->State() == dsInsert))
        MainTable->FieldByName(QStringLiteral("DESCRICAO_PERIODICIDADE"))
            ->SetAsString(DBRadioGroup1->Items().value(item));
    lblDiaSemana->SetVisible(semanal || biSemanal);
    DBComboBox1->SetVisible(semanal || biSemanal);
    DBComboBoxDias2->SetVisible(biSemanal);
    lblDiaMes->SetVisible(mensal);
    DBComboBoxDiaMes->SetVisible(mensal);
    if (mensal) {
        DBComboBoxDiaMes->SetTop(210);
        lblDiaMes->SetTop(215);
    }
}

void TF_Entidade2_Cliente_Agente::AgenteKeyDown(TObject *, int &Key, TShiftState)
{
    // 114 is the key code of F3. The button is disabled for existing links, which blocks the
    // shortcut for them too.
    if (Key == 114 && b_agente->Enabled())
        b_agente->Click();
}

void TF_Entidade2_Cliente_Agente::b_agenteClick(TObject *)
{
    // A null region would match no row in the query below, so the user is told the reason instead
    // of getting an empty list.
    if (RegiaoCliente().isNull()) {
        MessageDlg(QStringLiteral("Informe a Região de Venda para o Cliente!"), mtError, {mbOK}, 0);
        Abort();
    }
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    const QString sql = QStringLiteral(
        "SELECT rs.Codigo_representante \"Código\", rs.Nome_Fantasia \"Fantasia\","
        " rs.CGC_CPF \"CPF/CNPJ\""
        "  FROM ORLEX_FIN.REGIAO_REPRESENTANTE rp"
        "  JOIN ORLEX_FIN.REGIAO_VENDA rv ON rv.SEQUENCIAL_REGIAO_VENDA = "
        "rp.SEQUENCIAL_REGIAO_VENDA"
        "  JOIN ORLEX_FIN.REPRESENTANTE rs ON rs.codigo_representante = rp.codigo_representante"
        " WHERE rp.SEQUENCIAL_REGIAO_REPRESENTANT > 0"
        "   AND rv.SEQUENCIAL_REGIAO_VENDA = :REGIAO");
    TQuery *q = F_PesquisaGlobal2->Query;
    q->Close();
    q->SQL()->SetText(sql);
    q->ParamByName(QStringLiteral("REGIAO"))->SetValue(RegiaoCliente());
    const QVariant codigo = F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    // The choice is written to the row only in edit or insert state, so a browsed row enters
    // editing first.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(codigo);
    // A refused representative keeps the focus on the code; the cursor moves on only after the
    // check succeeds. For a blocked one VerificaAgente aborts and this condition is never
    // completed.
    if (VerificaAgente() && DBEdit2->CanFocus())
        DBEdit2->SetFocus();
}

// The descending order puts the newest history row first, so an old block followed by another type
// no longer counts. A null value turns into an empty text and means not blocked.
bool TF_Entidade2_Cliente_Agente::AgenteBloqueado(double codigoRepresentante)
{
    return ValorDaConsulta(QStringLiteral("SELECT TIPO FROM ORLEX_FIN.HIST_BLOQUEIO_REPRESENTANTE"
                                          " WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE"
                                          " ORDER BY ID_HISTORICO_BLOQUEIO DESC"),
                           {{QStringLiteral("REPRESENTANTE"), codigoRepresentante}})
               .toString() == u"B";
}

// There are three ways out: true when the representative is accepted, false when the code is empty
// or outside the region, and an exception from Abort when it is blocked. Callers that go on after
// a false result must decide for themselves whether to stop.
bool TF_Entidade2_Cliente_Agente::VerificaAgente()
{
    // For an existing link the code field is disabled, so the focus stays where it is.
    auto focaCodigo = [this] {
        if (DBEdit1->Enabled() && DBEdit1->CanFocus())
            DBEdit1->SetFocus();
    };
    TField *codigo = MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"));
    // 1.
    if (codigo->IsNull()) {
        focaCodigo();
        return false;
    }
    // 2.
    const std::unique_ptr<TQuery> agente =
        AbreConsulta(QStringLiteral("SELECT rp.codigo_representante \"Código Representante\","
                                    " rs.Nome_Fantasia \"Nome\""
                                    "  FROM ORLEX_FIN.REGIAO_REPRESENTANTE rp"
                                    "  JOIN ORLEX_FIN.REGIAO_VENDA rv"
                                    "    ON rv.SEQUENCIAL_REGIAO_VENDA = rp.SEQUENCIAL_REGIAO_VENDA"
                                    "  JOIN ORLEX_FIN.REPRESENTANTE rs"
                                    "    ON rs.codigo_representante = rp.codigo_representante"
                                    " WHERE rp.SEQUENCIAL_REGIAO_REPRESENTANT > 0"
                                    "   AND rv.SEQUENCIAL_REGIAO_VENDA = :REGIAO"
                                    "   AND rp.codigo_representante = :REPRESENTANTE"),
                     {{QStringLiteral("REGIAO"), RegiaoCliente()},
                      {QStringLiteral("REPRESENTANTE"), codigo->AsFloat()}});
    TField *fantasia = MainTable->FieldByName(QStringLiteral("FANTASIA"));
    // No row comes back for a representative of another region, nor when the customer's region is
    // null, since a comparison with null is not true in SQL.
    if (agente->IsEmpty()) {
        // 4.
        MessageDlg(QStringLiteral("O agente não pertence a região desse cliente!"), mtError, {mbOK},
                   0);
        fantasia->Clear();
        focaCodigo();
        return false;
    }
    // 3.
    fantasia->SetValue(agente->Fields(1)->Value());
    // The name has already been filled in, so a blocked representative is still shown by name next
    // to the message.
    if (AgenteBloqueado(codigo->AsFloat())) {
        MessageDlg(QStringLiteral("Não é possível realizar esta operação com um agente "
                                  "bloqueado !"),
                   mtError, {mbOK}, 0);
        focaCodigo();
        Abort();
    }
    return true;
}

void TF_Entidade2_Cliente_Agente::AgenteExit(TObject *)
{
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    // The result is not needed here: the method has already shown its message and moved the focus.
    VerificaAgente();
}

void TF_Entidade2_Cliente_Agente::LimpaDadosVisita(const QString &D1, const QString &D2,
                                                   const QString &DM)
{
    auto valor = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t.toDouble()); };
    // This writes straight to the table by key; the row loaded in MainTable keeps the values it
    // had.
    ExecutaComando(
        QStringLiteral("UPDATE /*PRG#4358*/ ORLEX_FIN.CLIENTE_REPRESENTANTE"
                       "   SET DIA_VISITA = :D1, DIA_VISITA2 = :D2, DIA_MES_VISITA = :DM"
                       " WHERE ID_CLIENTE_REPRESENTANTE = :ID"),
        {{QStringLiteral("D1"), valor(D1)},
         {QStringLiteral("D2"), valor(D2)},
         {QStringLiteral("DM"), valor(DM)},
         {QStringLiteral("ID"),
          MainTable->FieldByName(QStringLiteral("ID_CLIENTE_REPRESENTANTE"))->AsFloat()}});
}

void TF_Entidade2_Cliente_Agente::ValidaVisita()
{
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    const QString p = MainTable->FieldByName(QStringLiteral("PERIODICIDADE_VISITA"))->AsString();
    auto campo = [this](const char *c) { return MainTable->FieldByName(QLatin1String(c)); };
    // Number and name of a weekday are cleared together so that they cannot disagree. For example,
    // a link changed from B with days 3 and 5 to S keeps 3 and loses 5 and the day of the month.
    auto limpa = [&](std::initializer_list<const char *> campos) {
        for (const char *c : campos)
            campo(c)->Clear();
    };
    // The weekday numbers follow their names before the kept days are written.
    for (auto [nome, numero] : {std::pair{"DESC_DIA_VISITA", "DIA_VISITA"},
                                std::pair{"DESC_DIA_VISITA2", "DIA_VISITA2"}}) {
        // "Terça" is at index 2 and gives 3. An empty or unknown name gives -1 + 1 = 0, and the
        // stored number is then left alone.
        const int dia = DiasSemana().indexOf(campo(nome)->AsString()) + 1;
        if (dia > 0)
            campo(numero)->SetAsInteger(dia);
    }
    // The kept days reach the link's row with its own save, which writes every day column
    // from the row: a separate update of them before it would be taken by the data layer for
    // another user's change of the row.
    if (p == u"S" || p == u"Q")
        limpa({"DIA_VISITA2", "DESC_DIA_VISITA2", "DIA_MES_VISITA"});
    else if (p == u"B")
        limpa({"DIA_MES_VISITA"});
    else if (p == u"M")
        limpa({"DIA_VISITA", "DESC_DIA_VISITA", "DIA_VISITA2", "DESC_DIA_VISITA2"});
    else if (p == u"D")
        limpa(
            {"DIA_VISITA", "DESC_DIA_VISITA", "DIA_VISITA2", "DESC_DIA_VISITA2", "DIA_MES_VISITA"});
}

// Applies to a row being inserted; for one already stored it returns false at once. A true result
// tells the caller to skip the inherited handler, which could otherwise store a second link.
bool TF_Entidade2_Cliente_Agente::Revive()
{
    if (!MainTable || MainTable->State() != dsInsert)
        return false;
    return F_Entidade2_Cliente->AtualizaDataExclusaoAgente(
        MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat(),
        MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsFloat());
}

void TF_Entidade2_Cliente_Agente::B_GravaClick(TObject *Sender)
{
    ExecutaOnExit();
    // The check comes before ValidaVisita and Revive, so on this path a representative that fails
    // it neither changes the visit fields nor revives a link.
    if (!VerificaAgente())
        Abort();
    ValidaVisita();
    if (Revive()) {
        // The window ends as if saved, although the inherited save was not called: the revived
        // link takes the place of the new row.
        SetModalResult(mrOk);
        return;
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Entidade2_Cliente_Agente::B_NovoClick(TObject *Sender)
{
    if (Revive()) {
        // With the old link revived, a fresh row is started here for the next representative.
        MainTable->Insert();
        return;
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Entidade2_Cliente_Agente::FormClose(TObject *Sender, TCloseAction &Action)
{
    // Closing a new link whose representative has a removed one revives that one.
    if (Revive())
        return;
    // Reached when the row is not new or when there was no link to revive. After a revival the
    // method returns earlier and leaves Action as it was received.
    TF_DetailGrid2::FormClose(Sender, Action);
}
