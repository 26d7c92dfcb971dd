// "Histórico de bloqueio" and "Ocorrência" of the supplier register (PaginasFornecedor.h): the
// purchase block with its button and history, and the notes on the supplier through the
// "Fornecedor Ocorrência" window.
#include "frame/U_Funcoes.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "partners/PaginasFornecedor.h"
#include "partners/PaginasFornecedorControles.h"
#include "partners/U_Entidade2_Fornecedor_Ocorrencia.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using namespace orlex::partners;

// ---- Purchase block -------------------------------------------------------------------------

TPaginaBloqueioFornecedor::TPaginaBloqueioFornecedor(TComponent *owner, TWinControl *pagina,
                                                     TWinControl *barra)
{
    // Oldest entry first, so the newest block or unblock is the last row of the grid. The CASE
    // turns each TIPO other than 'B', a null included, into "Desbloqueado", which is why the state
    // test in Abre reads the raw column through Q_Verifica instead of this text.
    qryBloqueio = NovaQuery(
        owner, "qryBloqueio",
        QStringLiteral("SELECT /*PRG # 4371*/ H.SEQUENCIAL_HISTORICO_BLOQUEIO, H.DATA, H.MOTIVO,"
                       " CASE WHEN H.TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END TIPO,"
                       " H.USUARIO"
                       "  FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR H"
                       " WHERE H.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                       " ORDER BY H.SEQUENCIAL_HISTORICO_BLOQUEIO"));
    qryBloqueio->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetDataType(ftFloat);
    dsBloqueio = NovaFonte(owner, "dsBloqueio", qryBloqueio);
    // Same rows as the history but newest first: the first row alone tells the supplier's present
    // state, and Abre reads nothing past it.
    Q_Verifica = NovaQuery(
        owner, "Q_Verifica",
        QStringLiteral("SELECT /*PRG # 4371*/ H.TIPO FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR H"
                       " WHERE H.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                       " ORDER BY H.SEQUENCIAL_HISTORICO_BLOQUEIO DESC"));
    Q_Verifica->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetDataType(ftFloat);
    dbgBloqueio = CriaNaPagina<TDBGrid>(owner, pagina, "dbgBloqueio", 8, 8, 680, 400);
    dbgBloqueio->SetDataSource(dsBloqueio);
    dbgBloqueio->SetReadOnly(true);
    dbgBloqueio->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                            dgRowSelect | dgAlwaysShowSelection);
    dbgBloqueio->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 135);
    dbgBloqueio->AddColumn(QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 330);
    dbgBloqueio->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 100);
    dbgBloqueio->AddColumn(QStringLiteral("USUARIO"), QString::fromUtf8("Usuário"), 100);
    // On the tool bar the button sits at its origin. On the page it goes under the grid, which
    // ends at 8 + 400 = 408, so a top of 414 leaves a gap of 6.
    if (barra)
        B_Bloqueio = BotaoNaPagina(owner, barra, "B_Bloqueio", QStringLiteral("&Bloquear Compra"),
                                   0, 0, 130);
    else
        B_Bloqueio = BotaoNaPagina(owner, pagina, "B_Bloqueio", QStringLiteral("&Bloquear Compra"),
                                   8, 414, 130);
    // The handler holds a bare `this`, so the page object must stay at its address for as long as
    // the button can be clicked.
    B_Bloqueio->OnClick = [this](TObject *s) { B_BloqueioClick(s); };
}

void TPaginaBloqueioFornecedor::Abre()
{
    // An unset callback gives 0, the same value as a partner without a supplier row. Both queries
    // still run with it, and when they find nothing the button offers to block.
    const double fornecedor = Fornecedor.CodigoFornecedor ? Fornecedor.CodigoFornecedor() : 0;
    Q_Verifica->Close();
    Q_Verifica->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(fornecedor);
    Q_Verifica->Open();
    // No history means not blocked. With a block followed by an unblock, the newest row is not 'B'
    // and the result is false; one more block makes it true. The trim keeps padding blanks from
    // spoiling the comparison.
    const bool bloqueado =
        !Q_Verifica->IsEmpty() && Q_Verifica->Fields(0)->AsString().trimmed() == u"B";
    Q_Verifica->Close();
    // The caption names what the next click will do, so it is the reverse of the state just read.
    B_Bloqueio->SetCaption(bloqueado ? QStringLiteral("Des&bloquear Compra")
                                     : QStringLiteral("&Bloquear Compra"));
    // Without an Editavel callback the page counts as editable. The answer is taken only here, so
    // a change in it reaches the button at the next Abre.
    B_Bloqueio->SetEnabled(!Fornecedor.Editavel || Fornecedor.Editavel());
    // Closing first makes the query fetch again even for the same supplier; B_BloqueioClick counts
    // on this to show the row it has just added.
    qryBloqueio->Close();
    qryBloqueio->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(fornecedor);
    qryBloqueio->Open();
}

void TPaginaBloqueioFornecedor::Fecha()
{
    qryBloqueio->Close();
}

void TPaginaBloqueioFornecedor::B_BloqueioClick(TObject *)
{
    // The method is public and can be called without the button, so it tests the enabled state
    // itself.
    if (!B_Bloqueio->Enabled())
        return;
    // 0 goes on to the check below when there is no code. No result of that check is read, so a
    // refusal can stop the click only by an exception.
    const double fornecedor = Fornecedor.CodigoFornecedor ? Fornecedor.CodigoFornecedor() : 0;
    // Without a supplier row there is no code to write the history under.
    ExigeFornecedorGravado(fornecedor);
    QString motivo;
    // Cancelling leaves before anything is written.
    if (!InputQuery(QStringLiteral("Motivo"), QStringLiteral("Motivo: "), motivo))
        return;
    // Only the code and the reason are passed, not the direction shown on the caption. Abre then
    // reads the history again and sets the caption from the new latest row.
    RegistraBloqueioFornecedor(fornecedor, motivo);
    Abre();
}

// ---- Occurrences ----------------------------------------------------------------------------

TPaginaOcorrenciaFornecedor::TPaginaOcorrenciaFornecedor(TComponent *owner, TWinControl *pagina)
    : FOwner(owner)
{
    // Newest note first. DATA_CRIACAO is filled with a day and no time, so notes of one day tie on
    // it and the higher number decides.
    Q_Ocorrencia = NovaQuery(
        owner, "Q_Ocorrencia",
        QStringLiteral("SELECT /*PRG # 4371*/ O.ID_OCORRENCIA_FORNECEDOR, O.CODIGO_FORNECEDOR,"
                       " O.USUARIO, O.DATA_CRIACAO, O.USUARIO_LEITURA, O.DATA_LEITURA, O.HISTORICO"
                       "  FROM ORLEX_MAT.OCORRENCIA_FORNECEDOR O"
                       " WHERE O.CODIGO_FORNECEDOR = :codigo_fornecedor"
                       " ORDER BY O.DATA_CRIACAO DESC, O.ID_OCORRENCIA_FORNECEDOR DESC"));
    Q_Ocorrencia->ParamByName(QStringLiteral("codigo_fornecedor"))->SetDataType(ftFloat);
    // The :OLD_ parameters carry the key as it was before the edit, so the stored row is found.
    // CODIGO_FORNECEDOR is missing from the UPDATE: a change to a note cannot move it to another
    // supplier.
    pd_Ocorrencia = NovaAtualizacao(
        owner, "pd_Ocorrencia", Q_Ocorrencia,
        QStringLiteral(
            "INSERT /*PRG # 4371*/ INTO ORLEX_MAT.OCORRENCIA_FORNECEDOR (ID_OCORRENCIA_FORNECEDOR,"
            " CODIGO_FORNECEDOR, USUARIO, DATA_CRIACAO, USUARIO_LEITURA, DATA_LEITURA, HISTORICO) "
            "VALUES"
            " (:ID_OCORRENCIA_FORNECEDOR, :CODIGO_FORNECEDOR, :USUARIO, :DATA_CRIACAO, "
            ":USUARIO_LEITURA,"
            " :DATA_LEITURA, :HISTORICO)"),
        QStringLiteral(
            "UPDATE /*PRG # 4371*/ ORLEX_MAT.OCORRENCIA_FORNECEDOR SET USUARIO = :USUARIO,"
            " DATA_CRIACAO = :DATA_CRIACAO, USUARIO_LEITURA = :USUARIO_LEITURA,"
            " DATA_LEITURA = :DATA_LEITURA, HISTORICO = :HISTORICO"
            " WHERE ID_OCORRENCIA_FORNECEDOR = :OLD_ID_OCORRENCIA_FORNECEDOR"),
        QStringLiteral("DELETE /*PRG # 4371*/ FROM ORLEX_MAT.OCORRENCIA_FORNECEDOR"
                       " WHERE ID_OCORRENCIA_FORNECEDOR = :OLD_ID_OCORRENCIA_FORNECEDOR"));
    dsOcorrencia = NovaFonte(owner, "dsOcorrencia", Q_Ocorrencia);
    // With this off, typing in a bound control cannot start an edit; code has to put the query in
    // edit state.
    dsOcorrencia->SetAutoEdit(false);
    // Fills what the user does not type as soon as a row is inserted. The number is drawn from the
    // sequence at that moment, so a cancelled insert leaves a gap. CodigoFornecedor is called
    // without a test and must be set by then.
    Q_Ocorrencia->AfterInsert = [this](TDataSet *) {
        Q_Ocorrencia->FieldByName(QStringLiteral("ID_OCORRENCIA_FORNECEDOR"))
            ->SetValue(ValorDaConsulta(QStringLiteral(
                "SELECT /*PRG # 4371*/ ORLEX_MAT.SQ_OCORRENCIA_FORNECEDOR.NEXTVAL FROM DUAL")));
        Q_Ocorrencia->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))
            ->SetAsFloat(Fornecedor.CodigoFornecedor());
        Q_Ocorrencia->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
        Q_Ocorrencia->FieldByName(QStringLiteral("DATA_CRIACAO"))->SetAsDateTime(Date());
    };
    dbgOcorrencia = CriaNaPagina<TDBGrid>(owner, pagina, "dbgOcorrencia", 8, 8, 560, 400);
    dbgOcorrencia->SetDataSource(dsOcorrencia);
    dbgOcorrencia->SetReadOnly(true);
    dbgOcorrencia->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                              dgRowSelect | dgAlwaysShowSelection);
    // The two "Data" columns are told apart by position: each belongs to the user column on its
    // left. HISTORICO is loaded but has no column.
    dbgOcorrencia->AddColumn(QStringLiteral("ID_OCORRENCIA_FORNECEDOR"),
                             QString::fromUtf8("Número"), 70);
    dbgOcorrencia->AddColumn(QStringLiteral("USUARIO"), QString::fromUtf8("Criação"), 120);
    dbgOcorrencia->AddColumn(QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data"), 90);
    dbgOcorrencia->AddColumn(QStringLiteral("USUARIO_LEITURA"), QStringLiteral("Baixado"), 120);
    dbgOcorrencia->AddColumn(QStringLiteral("DATA_LEITURA"), QStringLiteral("Data"), 90);
    B_AdicionaOcorrencia =
        BotaoNaPagina(owner, pagina, "B_AdicionaOcorrencia", QStringLiteral("Adiciona"), 576, 8);
    B_ModificaOcorrencia =
        BotaoNaPagina(owner, pagina, "B_ModificaOcorrencia", QStringLiteral("Modifica"), 576, 36);
    B_ExcluiOcorrencia =
        BotaoNaPagina(owner, pagina, "B_ExcluiOcorrencia", QStringLiteral("Exclui"), 576, 64);
    B_AdicionaOcorrencia->OnClick = [this](TObject *s) { B_AdicionaOcorrenciaClick(s); };
    B_ModificaOcorrencia->OnClick = [this](TObject *s) { B_ModificaOcorrenciaClick(s); };
    B_ExcluiOcorrencia->OnClick = [this](TObject *s) { B_ExcluiOcorrenciaClick(s); };
    // A double click takes the same path as "Modifica", so it does nothing while that button is
    // disabled.
    dbgOcorrencia->OnDblClick = [this](TObject *s) { B_ModificaOcorrenciaClick(s); };
    MenuDaGrade(owner, dbgOcorrencia, B_AdicionaOcorrencia, B_ModificaOcorrencia,
                B_ExcluiOcorrencia);
    // Keeps the buttons in step as the list opens, moves or empties.
    dsOcorrencia->OnDataChange = [this](TObject *, TField *) { AtualizaBotoes(); };
}

void TPaginaOcorrenciaFornecedor::Abre()
{
    Q_Ocorrencia->Close();
    Q_Ocorrencia->ParamByName(QStringLiteral("codigo_fornecedor"))
        ->SetAsFloat(Fornecedor.CodigoFornecedor ? Fornecedor.CodigoFornecedor() : 0);
    Q_Ocorrencia->Open();
    AtualizaBotoes();
}

void TPaginaOcorrenciaFornecedor::Fecha()
{
    Q_Ocorrencia->Close();
}

void TPaginaOcorrenciaFornecedor::AtualizaBotoes()
{
    // "Exclui" is the last button the constructor makes, so once it exists the other two do as
    // well.
    if (!B_ExcluiOcorrencia)
        return;
    const bool editavel = !Fornecedor.Editavel || Fornecedor.Editavel();
    // Active is tested first so that IsEmpty is asked only of an open query.
    const bool linhas = Q_Ocorrencia->Active() && !Q_Ocorrencia->IsEmpty();
    // Adding needs no row: an editable supplier with an empty list gets "Adiciona" alone, and a
    // read-only one gets none of the three.
    B_AdicionaOcorrencia->SetEnabled(editavel);
    B_ModificaOcorrencia->SetEnabled(editavel && linhas);
    B_ExcluiOcorrencia->SetEnabled(editavel && linhas);
}

namespace pagina_ocorrencia {

// The occurrence window on the list, for one of the record base's operations.
void ComFormulario(TComponent *dono, TDataSource *fonte,
                   const std::function<void(TF_Entidade2_Fornecedor_Ocorrencia *)> &op)
{
    // The window is freed on leaving this function, even by an exception, so `op` must be done
    // with it when it returns.
    std::unique_ptr<TF_Entidade2_Fornecedor_Ocorrencia> f(
        TF_Entidade2_Fornecedor_Ocorrencia::Create(dono));
    // Bound to the list before `op` runs, so the operation starts with the window's data source in
    // place.
    f->Liga(fonte);
    op(f.get());
}

} // namespace pagina_ocorrencia

void TPaginaOcorrenciaFornecedor::B_AdicionaOcorrenciaClick(TObject *)
{
    // The enabled test comes first because GaranteFornecedor may store the supplier row. If it was
    // 0 at Abre and is 512 now, the parameter differs and the list is reopened before the insert;
    // reopening later would close the query under the new row.
    if (!B_AdicionaOcorrencia->Enabled() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    // The list follows the supplier code the save-first rule may just have made.
    if (Q_Ocorrencia->ParamByName(QStringLiteral("codigo_fornecedor"))->AsFloat() !=
        Fornecedor.CodigoFornecedor())
        Abre();
    pagina_ocorrencia::ComFormulario(
        FOwner, dsOcorrencia,
        [this](TF_Entidade2_Fornecedor_Ocorrencia *f) { f->NovoRegistro(Q_Ocorrencia); });
    AtualizaBotoes();
}

void TPaginaOcorrenciaFornecedor::B_ModificaOcorrenciaClick(TObject *)
{
    // Works on the query's current row, hence the empty test. The list is not reopened here as it
    // is for adding, since that would lose the selected row.
    if (!B_ModificaOcorrencia->Enabled() || Q_Ocorrencia->IsEmpty() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    pagina_ocorrencia::ComFormulario(
        FOwner, dsOcorrencia,
        [this](TF_Entidade2_Fornecedor_Ocorrencia *f) { f->AlteraRegistro(Q_Ocorrencia); });
    AtualizaBotoes();
}

void TPaginaOcorrenciaFornecedor::B_ExcluiOcorrenciaClick(TObject *)
{
    if (!B_ExcluiOcorrencia->Enabled() || Q_Ocorrencia->IsEmpty() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    pagina_ocorrencia::ComFormulario(
        FOwner, dsOcorrencia,
        [this](TF_Entidade2_Fornecedor_Ocorrencia *f) { f->ExcluiRegistro(Q_Ocorrencia); });
    // Deleting the last note leaves no row, and "Modifica" and "Exclui" must then be disabled.
    AtualizaBotoes();
}
