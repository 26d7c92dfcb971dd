/*
 * Carries out the database work behind the supplier's tabs: linking and unlinking groups and
 * materials, blocking purchases, creating ledger accounts and saving an edited row. Each write
 * follows one path: check the user's right, open a named savepoint, run the statement, then call
 * Keep; an exception on the way leaves the guard without Keep, which undoes that piece alone. The
 * savepoints sit inside the caller's open transaction, which is not committed here. For the row
 * being edited, PerguntaGravarDados asks on closing and calls the save it was handed, while
 * GravaLinhaPropria applies the cached changes and empties the cache last.
 */
#include "partners/DadosFornecedorAbas.h"

#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2_Fornecedor_Conta_Categoria.h"
#include "partners/U_Entidade2_Fornecedor_Grupo.h"
#include "partners/U_Entidade2_Fornecedor_Grupo_Adiciona.h"
#include "partners/U_Entidade2_Fornecedor_Material.h"
#include "partners/U_Entidade2_Fornecedor_Ocorrencia.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormClasses.h"
#include "platform/ui/Forms.h"

#include <memory>

namespace orlex::partners {

namespace dados_fornecedor_abas {

// The session's database, as the module's queries reach it.
TDatabase *Base()
{
    return TDatabase::Find(QStringLiteral("Data_Base"));
}

// Abort raises EAbort after the message was shown, so callers can treat this as the end of their
// path: nothing after it runs, including a pending Keep.
[[noreturn]] void Recusa(const QString &mensagem)
{
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

// The user's right to the action, read now; refused with the frame's message when withheld.
void ExigeDireito(frame::TDireito direito)
{
    frame::ExigeDireito(frame::LeDireitos(), direito);
}

} // namespace dados_fornecedor_abas

using dados_fornecedor_abas::Base;
using dados_fornecedor_abas::ExigeDireito;
using dados_fornecedor_abas::Recusa;
using frame::TDireito;

QString MensagemGrupoComMateriais()
{
    return QStringLiteral("É necessario excluir os materiais! ");
}

QString MensagemFornecedorNaoGravado()
{
    return QStringLiteral(
        "O fornecedor ainda não foi gravado! Grave o fornecedor antes de bloquear ou "
        "desbloquear a compra.");
}

// A code of zero or less is refused without a query. Otherwise the row must be visible to this
// session; the query selects the constant 1, so a null result can only mean that no row was found.
void ExigeFornecedorGravado(double fornecedor)
{
    if (fornecedor <= 0 ||
        ValorDaConsulta(QStringLiteral("SELECT /*PRG # 4371*/ 1 FROM ORLEX_MAT.FORNECEDOR"
                                       " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
                        {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor}})
            .isNull())
        Recusa(MensagemFornecedorNaoGravado());
}

// Materials carry the family and group, the link table only the supplier, hence the join. One
// linked material is enough for true.
bool GrupoPossuiMateriais(double fornecedor, double familia, double grupo)
{
    return !ValorDaConsulta(
                QStringLiteral(
                    "SELECT /*PRG # 4371*/ 1 FROM ORLEX_MAT.MATERIAL_FORNECEDOR MF"
                    "  JOIN ORLEX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL"
                    " WHERE MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                    "   AND M.CODIGO_FAMILIA = :CODIGO_FAMILIA"
                    "   AND M.CODIGO_GRUPO = :CODIGO_GRUPO"),
                {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor},
                 {QStringLiteral("CODIGO_FAMILIA"), familia},
                 {QStringLiteral("CODIGO_GRUPO"), grupo}})
                .isNull();
}

void ExcluiGrupoFornecedor(double fornecedor, double familia, double grupo)
{
    ExigeDireito(TDireito::Exclusao);
    // Opened before the check, so that check and delete lie in the same piece; a refusal leaves
    // through the guard without Keep.
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_grupo_fornecedor"));
    if (GrupoPossuiMateriais(fornecedor, familia, grupo))
        Recusa(MensagemGrupoComMateriais());
    ExecutaComando(QStringLiteral("DELETE /*PRG # 4371*/ FROM ORLEX_MAT.GRUPO_FORNECEDOR"
                                  " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                                  "   AND CODIGO_FAMILIA = :CODIGO_FAMILIA"
                                  "   AND CODIGO_GRUPO = :CODIGO_GRUPO"),
                   {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor},
                    {QStringLiteral("CODIGO_FAMILIA"), familia},
                    {QStringLiteral("CODIGO_GRUPO"), grupo}});
    trabalho.Keep();
}

// Links to the supplier each material of the group that it lacks and returns how many were added.
// With five materials in the group and two already linked, three are inserted and 3 is returned; a
// second call finds none and returns 0.
int IncluiMateriaisGrupoFornecedor(double fornecedor, double familia, double grupo)
{
    ExigeDireito(TDireito::Inclusao);
    const std::unique_ptr<TQuery> faltam = AbreConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ M.NOME, M.CODIGO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA"
                       "  FROM ORLEX_MAT.MATERIAL M"
                       " WHERE M.CODIGO_FAMILIA = :CODIGO_FAMILIA"
                       "   AND M.CODIGO_GRUPO = :CODIGO_GRUPO"
                       "   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.MATERIAL_FORNECEDOR MF"
                       "                    WHERE MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                       "                      AND MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL)"
                       " ORDER BY M.NOME, M.CODIGO_MATERIAL"),
        {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor},
         {QStringLiteral("CODIGO_FAMILIA"), familia},
         {QStringLiteral("CODIGO_GRUPO"), grupo}});
    // Built once outside the loop; each pass only binds new values, so every parameter must be set
    // again before ExecSQL or it would keep the previous row's value.
    const std::unique_ptr<TQuery> insere = frame::NovaConsulta(
        {QStringLiteral("INSERT /*PRG # 4371*/ INTO ORLEX_MAT.MATERIAL_FORNECEDOR "
                        "(SEQUENCIAL_MATERIAL_FORNECEDOR,"),
         QStringLiteral(" CODIGO_FORNECEDOR, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                        "CODIGO_MATERIAL_FORNECEDOR)"),
         QStringLiteral(
             " VALUES (:SEQUENCIAL, :CODIGO_FORNECEDOR, :CODIGO_MATERIAL, :CODIGO_UNIDADE_MEDIDA,"),
         QStringLiteral(" :CODIGO_MATERIAL_FORNECEDOR)")});
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_materiais_fornecedor"));
    int incluidos = 0;
    for (; !faltam->Eof(); faltam->Next()) {
        const QVariant material = faltam->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->Value();
        // Each row takes its own number from the sequence, because the key is supplied by this
        // insert.
        insere->ParamByName(QStringLiteral("SEQUENCIAL"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("orlex_mat.sq_material_fornecedor")));
        insere->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(fornecedor);
        insere->ParamByName(QStringLiteral("CODIGO_MATERIAL"))->SetValue(material);
        insere->ParamByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))
            ->SetAsString(faltam->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))->AsString());
        // The supplier's own code for the material starts out as the internal material code,
        // written as text.
        insere->ParamByName(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"))
            ->SetAsString(faltam->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsString());
        insere->ExecSQL();
        ++incluidos;
    }
    // Reached only when the whole loop succeeded: a failure on the third insert also undoes the
    // first two.
    trabalho.Keep();
    return incluidos;
}

void ExcluiMateriaisFornecedor(double fornecedor, const QList<double> &materiais)
{
    // An empty list would produce "IN ()", which is not valid SQL, so it returns before the right
    // is even checked.
    if (materiais.isEmpty())
        return;
    ExigeDireito(TDireito::Exclusao);
    QStringList marcas;
    QHash<QString, QVariant> valores{{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor}};
    // One named parameter is made per material, keeping the values out of the SQL text. Three
    // materials give M0, M1 and M2 in the map and ":M0, :M1, :M2" in the IN list; the colon
    // belongs to the text only.
    for (int i = 0; i < materiais.size(); ++i) {
        const QString nome = QStringLiteral("M%1").arg(i);
        marcas << u':' + nome;
        valores.insert(nome, materiais.at(i));
    }
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_materiais_fornecedor"));
    ExecutaComando(QStringLiteral("DELETE /*PRG # 4371*/ FROM ORLEX_MAT.MATERIAL_FORNECEDOR"
                                  " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                                  "   AND CODIGO_MATERIAL IN (%1)")
                       .arg(marcas.join(QStringLiteral(", "))),
                   valores);
    trabalho.Keep();
}

// The family comes first here, whereas the other group functions take the supplier first. All
// three are doubles, so the compiler will not notice swapped arguments.
void IncluiGruposFornecedor(double familia, double fornecedor, double grupo)
{
    ExigeDireito(TDireito::Inclusao);
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_grupos_fornecedor"));
    ExecutaComando(QStringLiteral("BEGIN /*PRG # 7652*/ ORLEX_MAT.PKG_GRUPO_FORNECEDOR.INCLUIR("
                                  "p_codigo_familia => :codigo_familia,"
                                  " p_codigo_fornecedor => :codigo_fornecedor,"
                                  " p_codigo_grupo => :codigo_grupo); END;"),
                   {{QStringLiteral("codigo_familia"), familia},
                    {QStringLiteral("codigo_fornecedor"), fornecedor},
                    {QStringLiteral("codigo_grupo"), grupo}});
    trabalho.Keep();
}

// The descending order puts the latest entry first. A supplier without history gives an empty
// string, which callers can tell from a type code.
QString UltimoBloqueioFornecedor(double fornecedor)
{
    return ValorDaConsulta(
               QStringLiteral(
                   "SELECT /*PRG # 4371*/ H.TIPO FROM ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR H"
                   " WHERE H.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                   " ORDER BY H.SEQUENCIAL_HISTORICO_BLOQUEIO DESC"),
               {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor}})
        .toString()
        .trimmed();
}

QString RegistraBloqueioFornecedor(double fornecedor, const QString &motivo)
{
    ExigeFornecedorGravado(fornecedor);
    ExigeDireito(TDireito::Inclusao);
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_bloqueio_fornecedor"));
    // Each call flips the last recorded type: after "B" comes "D", after "D" or with no history
    // comes "B". The history is only added to, so the current state is whatever its newest row
    // says.
    const QString tipo =
        UltimoBloqueioFornecedor(fornecedor) == u"B" ? QStringLiteral("D") : QStringLiteral("B");
    ExecutaComando(
        QStringLiteral(
            "INSERT /*PRG # 4371*/ INTO ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR"
            " (MOTIVO, TIPO, CODIGO_FORNECEDOR) VALUES (:MOTIVO, :TIPO, :CODIGO_FORNECEDOR)"),
        {{QStringLiteral("MOTIVO"), motivo},
         {QStringLiteral("TIPO"), tipo},
         {QStringLiteral("CODIGO_FORNECEDOR"), fornecedor}});
    trabalho.Keep();
    return tipo;
}

void InsereContaAnaliticaFornecedor(double empresa, double fornecedor, double contaSintetica)
{
    // Outside the try, so a refused right reaches the caller without the account message in front
    // of it.
    ExigeDireito(TDireito::Inclusao);
    try {
        // The guard lives inside the try block, so it is destroyed, and the work undone, before a
        // handler below runs.
        TSavepointGuard trabalho(Base(), QStringLiteral("orlex_conta_analitica"));
        ExecutaComando(
            QStringLiteral("BEGIN /*PRG # 4371*/ ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR"
                           ".INSERE_CONTA_ANALITICA_FORNEC(:codigo_empresa, :codigo_fornecedor,"
                           " :codigo_conta_sintetica); END;"),
            {{QStringLiteral("codigo_empresa"), empresa},
             {QStringLiteral("codigo_fornecedor"), fornecedor},
             {QStringLiteral("codigo_conta_sintetica"), contaSintetica}});
        trabalho.Keep();
    } catch (const EAbort &) {
        // Caught ahead of the general handler, since wrapping a silent abort in an Exception would
        // turn it into a visible error.
        throw;
    } catch (const Exception &e) {
        throw Exception(
            QStringLiteral("Ocorreu erro ao incluir Conta Contábil Automaticamente \r") +
            e.Message());
    }
}

void RegisterFornecedorAbasFormClasses()
{
    using orlex::ui::RegisterFormClass;
    RegisterFormClass<TF_Entidade2_Fornecedor_Grupo>();
    RegisterFormClass<TF_Entidade2_Fornecedor_Grupo_Adiciona>();
    RegisterFormClass<TF_Entidade2_Fornecedor_Material>();
    RegisterFormClass<TF_Entidade2_Fornecedor_Conta_Categoria>();
    RegisterFormClass<TF_Entidade2_Fornecedor_Ocorrencia>();
}

// A null or closed query counts as not in edit.
bool EmEdicao(const TQuery *query)
{
    return query && query->Active() && (query->State() == dsEdit || query->State() == dsInsert);
}

void GravaLinhaPropria(TQuery *query)
{
    // What the save writes, each against the user's rights.
    if (EmEdicao(query))
        query->UpdateRecord();
    // Read once, so that the checks below judge the save by the same set of rights. They come
    // before the savepoint: a refusal writes nothing and leaves the cache as it was.
    const frame::TDireitos direitos = frame::LeDireitos();
    // A new row can show up in three ways: still being typed, already posted to the cache, or
    // posted and then reopened for editing. The last is in dsEdit, yet it will be written as an
    // insert, so its update status decides.
    if (query->State() == dsInsert || query->UpdatesPending(usInserted) ||
        (query->State() == dsEdit && query->UpdateStatus() == usInserted))
        frame::ExigeDireito(direitos, TDireito::Inclusao);
    // A row merely put in edit, with nothing changed, does not call for the right to alter.
    if ((query->State() == dsEdit && query->Modified()) || query->UpdatesPending(usModified))
        frame::ExigeDireito(direitos, TDireito::Alteracao);
    if (query->UpdatesPending(usDeleted))
        frame::ExigeDireito(direitos, TDireito::Exclusao);
    try {
        TSavepointGuard trabalho(query->Database(), QStringLiteral("orlex_linha_fornecedor"));
        query->ApplyUpdates();
        trabalho.Keep();
    } catch (...) {
        // After a failed write the row is put back in edit, so the user can correct it and the
        // close question still appears. An empty data set has no row to reopen.
        if (query->Active() && !query->IsEmpty() && !EmEdicao(query))
            query->Edit();
        throw;
    }
    // The cache forgets its changes only once the savepoint was kept; after a failure they stay
    // pending for the next attempt.
    query->CommitUpdates();
}

// The action is left as the caller set it when nothing is in edit, after a successful save and
// after "Não"; the remaining outcomes set caNone, which keeps the window open.
void PerguntaGravarDados(TQuery *query, const std::function<bool()> &grava, TCloseAction &action)
{
    if (!EmEdicao(query))
        return;
    switch (Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                    QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        bool gravou = false;
        try {
            gravou = grava();
        } catch (...) {
            // Set before rethrowing, because the action is a reference and keeps this value while
            // the error travels on.
            action = caNone;
            throw;
        }
        if (!gravou)
            action = caNone;
        break;
    }
    case IDNO:
        // Cancel drops only the edit in progress; CancelUpdates then discards what was already
        // posted to the cache and would otherwise remain pending.
        query->Cancel();
        query->CancelUpdates();
        break;
    // Covers "Cancelar" and any other answer: the window stays open with the edit untouched.
    default:
        action = caNone;
    }
}

} // namespace orlex::partners
