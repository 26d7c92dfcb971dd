// "&E-mail" of the follow-up desk: the marked documents go to key lists 1 (titles) and 2
// (cheques); each representative of them gets the detailed follow-up report of its own marked
// documents as a PDF file of the user's private temporary folder, and the notification window
// opens with one recipient per representative, each with its own file attached for it alone,
// and the company's delinquency text preset. The user reviews and sends from that window; the
// desk sends nothing and commits nothing.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"

#include "collection/U_Notify.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Notificacoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

#include <memory>

using orlex::frame::NovaConsulta;
using orlex::frame::TAnexo;
using orlex::frame::TEntidade;

namespace orlex::collection {

// The report file of a representative: its name, "_", its code and "1.pdf", reduced to a
// name without folder: every character a file name may not hold, and every control
// character, becomes "-".
QString ArquivoRelatorioRepresentante(const QString &razaoSocial, qint64 codigo)
{
    // Code 57 with the name "Norte " gives "Norte_571.pdf": the name is trimmed, and the code
    // keeps two representatives of the same name from sharing a file.
    QString nome = NomeArquivoValido(razaoSocial.trimmed() + u'_' + QString::number(codigo) +
                                     QStringLiteral("1.pdf"));
    for (QChar &c : nome)
        if (!c.isPrint())
            c = u'-';
    return nome;
}

} // namespace orlex::collection

namespace {

// Clearing the list drops only the pointers, so the entities are deleted first. Pass only the list
// that owns them, since a second list may hold the same pointers.
void LiberaEntidadesEmail(TStrings &entidades)
{
    for (int i = 0; i < entidades.Count(); ++i)
        delete entidades.Objects(i);
    entidades.Clear();
}

} // namespace

void TF_Consulta_Acompanhamento_Operacional::SpeedButton1Click(TObject *)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    // A mark still being edited is posted first, so the scan below works on posted rows.
    if (q->State() == dsEdit || q->State() == dsInsert)
        q->Post();
    // Both key lists start empty, otherwise numbers left by an earlier click would bring their
    // representatives into this run.
    LimpaClausulaIn(1);
    LimpaClausulaIn(2);
    int marcados = 0;
    if (q->Active()) {
        TField *marca = q->FieldByName(QStringLiteral("SELECIONADO"));
        TField *especie = q->FieldByName(QStringLiteral("ESPECIE"));
        TField *titulo = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
        TField *cheque = q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"));
        // The rows the grid shows, in its order: the list's filter and band applied.
        for (int i = 1; i <= q->RecordCount(); ++i) {
            if (q->RowValue(i, marca).toString().trimmed() != u"1")
                continue;
            ++marcados;
            // Every kind other than "TIT" is taken as a cheque: a "TIT" row with title 812 puts
            // 812 in list 1, any other row puts its cheque number in list 2.
            if (q->RowValue(i, especie).toString() != u"TIT")
                InsereClausulaIn(2, q->RowValue(i, cheque).toDouble());
            else
                InsereClausulaIn(1, q->RowValue(i, titulo).toDouble());
        }
    }
    // The count also stays at zero when the query is closed, so both cases end here with the same
    // message.
    if (marcados == 0) {
        MessageDlg(QStringLiteral(
                       "ATENÇÃO! Não existem registros selecionados. Por favor verifique."),
                   mtError, {mbOK}, 0);
        return;
    }
    pnlMensagem->SetVisible(true);
    // The guard hides the panel on every way out, including an exception during the report run.
    TScopeExit esconde([this] { pnlMensagem->SetVisible(false); });
    // Lets the panel be drawn before the reports keep this thread busy.
    Application->ProcessMessages();
    GeraRelatoriosRepresentantes();
}

// Relies on key lists 1 and 2 as SpeedButton1Click has just filled them. The loop collects
// entities and files for all the representatives, and the notification window opens once, after
// it.
void TF_Consulta_Acompanhamento_Operacional::GeraRelatoriosRepresentantes()
{
    // A representative comes back once however many marked titles and cheques it has, so it gets
    // one report and one recipient entry.
    auto representantes = NovaConsulta(
        {QStringLiteral("SELECT R.* FROM ORLEX_FIN.REPRESENTANTE R"),
         QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE IN ("),
         QStringLiteral("       SELECT T.CODIGO_REPRESENTANTE FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("        WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO FROM "
                        "ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"),
         QStringLiteral("       UNION"),
         QStringLiteral("       SELECT C.CODIGO_REPRESENTANTE FROM ORLEX_FIN.CHEQUE_PRE C"),
         QStringLiteral("        WHERE C.SEQUENCIAL_CHEQUE_PRE IN (SELECT CI.NUMERO FROM "
                        "ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 2))"),
         QStringLiteral(" ORDER BY R.RAZAO_SOCIAL")});
    representantes->Open();

    TStringList entidades, anexos;
    // Both lists hold the same TEntidade pointers, but entidades is the owner. The guard empties
    // anexos before the entities are deleted, and it also runs on the early return and on
    // exceptions.
    TScopeExit libera([&] {
        anexos.Clear();
        LiberaEntidadesEmail(entidades);
    });
    orlex::collection::TFiltrosAcompanhamento filtros =
        orlex::collection::FiltrosAcompanhamento(this);
    // The server's date, except under the days criterion, whose reference date is the screen's.
    if (filtros.Criterio != 0)
        filtros.Data = DateOf(PegaDataServidor());
    const QString pasta = PegaDiretorioTemp();
    for (representantes->First(); !representantes->Eof(); representantes->Next()) {
        const qint64 codigo = qint64(
            representantes->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsFloat());
        const QString razao =
            representantes->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
        const QVariant idEntidade = representantes->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();

        std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional> relatorio(
            TF_Relatorio_Acompanhamento_Operacional::Create(this));
        // Each pass works on its own copy, so one representative's code and name never stay in the
        // shared filters. The heading and the query get the same copy and therefore agree.
        orlex::collection::TFiltrosAcompanhamento doRepresentante = filtros;
        doRepresentante.Representante = int(codigo);
        doRepresentante.NomeRepresentante = razao;
        relatorio->Cabecalho(doRepresentante);
        relatorio->AbreConsulta(doRepresentante, true);
        TQuery *dados = relatorio->Q_Relatorio;
        // One empty report ends the whole run: no window opens, even for representatives already
        // handled, and the guard releases their entities.
        if (dados->IsEmpty()) {
            MessageDlg(QStringLiteral("Não há dados a serem enviados !"), mtInformation, {mbOK},
                       0);
            return;
        }
        const QString nome = orlex::collection::ArquivoRelatorioRepresentante(razao, codigo);
        // The two parts are joined as they are, so the folder has to end with a separator.
        const QString caminho = pasta + nome;
        // The file has to exist before EnviaEmailRepresentantes runs, because the attachment's
        // size is taken from this path.
        ExportaRelatorioPDF(relatorio.get(), caminho);

        auto *entidade = new TEntidade;
        // A null id becomes empty text rather than "0"; an id of 4021 becomes "4021".
        const QString id = idEntidade.isNull() ? QString() : QString::number(qint64(idEntidade.toDouble()));
        entidade->idEntidade = id;
        entidades.AddObject(id, entidade);
        entidade->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), nome);
        entidade->adicionarTag(QStringLiteral("<RAZAO_SOCIAL_REPRESENTANTE>"), razao);
        TField *cliente = dados->FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"));
        // Runs once per report row, so a client on three rows is passed three times under the same
        // tag.
        for (dados->First(); !dados->Eof(); dados->Next())
            entidade->adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), cliente->AsString());
        // The full path travels with the entity it belongs to, while the tag above carries only
        // the file name.
        anexos.AddObject(caminho, entidade);
    }
    EnviaEmailRepresentantes(&entidades, &anexos);
}

// Borrows both lists: the caller keeps ownership and must hold the entities until this returns. A
// null anexos is accepted and means no attachments.
void TF_Consulta_Acompanhamento_Operacional::EnviaEmailRepresentantes(TStrings *entidades,
                                                                      TStrings *anexos)
{
    if (!entidades || entidades->Count() == 0) {
        MessageDlg(QStringLiteral("ATENÇÃO: Não existe(m) Representante(es) Selecionado(s)."),
                   mtWarning, {mbOK}, 0);
        return;
    }
    // The left join keeps the company's row when no delinquency text is set, leaving the subject
    // and message null; the id test further down covers that case.
    auto notify = NovaConsulta(
        {QStringLiteral("SELECT P.ID_AUTO_TEXTO_INADIMPLENCIA, AT.ASSUNTO, AT.MENSAGEM"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETROS P"),
         QStringLiteral("  LEFT JOIN ORLEX.AUTO_TEXTO AT ON AT.ID_AUTO_TEXTO = "
                        "P.ID_AUTO_TEXTO_INADIMPLENCIA"),
         QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    const double empresa = PegaEmpresa().toDouble();
    notify->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(empresa);
    notify->Open();

    std::unique_ptr<TF_Notify> janela(TF_Notify::Create(this));
    // The notices are the representatives' partners': recorded against the partner table.
    janela->gerenciarNotificacoes(1, QStringLiteral("ORLEX_VEN.ENTIDADE"), entidades, empresa,
                                  false);
    for (int i = 0; anexos && i < anexos->Count(); ++i) {
        const QString caminho = anexos->Strings(i);
        // The cast gives null for a missing object or one of another type, and such an entry is
        // skipped like a blank path.
        auto *entidade = dynamic_cast<TEntidade *>(anexos->Objects(i));
        if (caminho.trimmed().isEmpty() || !entidade)
            continue;
        TAnexo anexo;
        anexo.caminhoArquivo = caminho;
        anexo.nomeArquivo = QFileInfo(caminho).fileName();
        anexo.tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(caminho);
        // The entity's id is what ties this file to its one recipient in the window.
        janela->adicionarAnexo(&anexo, entidade->idEntidade.toDouble());
    }
    // Without a parameter row or a positive text id, the subject and message are left as the
    // window has them.
    if (!notify->IsEmpty() &&
        notify->FieldByName(QStringLiteral("ID_AUTO_TEXTO_INADIMPLENCIA"))->AsFloat() > 0) {
        janela->edtAssunto->SetText(notify->FieldByName(QStringLiteral("ASSUNTO"))->AsString());
        janela->meMensagens->AddLine(notify->FieldByName(QStringLiteral("MENSAGEM"))->AsString());
    }
    // Blocks until the window closes, so the entities outlive its use of them; the caller's guard
    // frees them afterwards.
    janela->ShowModal();
}

// Expects a report whose heading and query are already prepared, as the caller does with Cabecalho
// and AbreConsulta.
void TF_Consulta_Acompanhamento_Operacional::ExportaRelatorioPDF(TF_Relatorio_Default *relatorio,
                                                                 const QString &arquivo)
{
    relatorio->QuickRep->ExportToPdf(arquivo);
}
