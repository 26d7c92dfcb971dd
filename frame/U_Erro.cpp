/*
 * Shows a caught exception in a modal window and keeps its raw text for the clipboard. Translate
 * chooses by the message: one holding "CTB_ONLINE" goes to MostraInconsistencias, which records
 * the inconsistencies, shows their list when it has rows and then clears them. Other messages are
 * stored in sMensagemTecnica, turned into user text by a database function and shown; the copy
 * command later joins both texts.
 */
#include "frame/U_Erro.h"

#include "frame/Consultas.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/ScopeGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <memory>

TF_Erro *F_Erro = nullptr;

ORLEX_HANDLERS(TF_Erro, ORLEX_HANDLER(SpeedButton1Click),
               ORLEX_HANDLER(Copiarinformaestcnicas1Click))

namespace {

// The inconsistencies of the session are cleared whatever happened to the list.
void ZeraInconsistencias()
{
    auto query = orlex::frame::NovaConsulta(
        {QStringLiteral("BEGIN\n"
                        "  ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA;\n"
                        "  DELETE ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO;\n"
                        "END;")});
    query->ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(TComponent *owner) : TForm(owner)
{
    // The drawing reads the client size and the caption and fills both images, so it is left to
    // OnCreate instead of the constructor body.
    OnCreate = [this](TObject *) { DesenhaFiguras(); };
}

// The background frame and the icon are drawn here rather than read from files.
void TF_Erro::DesenhaFiguras()
{
    QPixmap fundo(ClientWidth(), ClientHeight());
    fundo.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is handed to Image1; a pixmap should
        // not be copied while it is being painted on.
        QPainter p(&fundo);
        p.setPen(QPen(QColor(0, 0, 128), 2));
        p.drawRect(fundo.rect().adjusted(1, 1, -2, -2));
        p.fillRect(QRect(2, 2, fundo.width() - 4, 26), QColor(0, 0, 128));
        p.setPen(Qt::white);
        QFont fonte = p.font();
        fonte.setBold(true);
        p.setFont(fonte);
        p.drawText(QRect(10, 2, fundo.width() - 20, 26), Qt::AlignVCenter | Qt::AlignLeft,
                   Caption());
    }
    Image1->SetPicture(fundo);
    Image2->SetPicture(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
}

void TF_Erro::Translate(TObject *, Exception &E)
{
    const QString mensagem = E.Message();
    if (mensagem.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        MostraInconsistencias();
        return;
    }
    // Stored before the query runs, so the raw text is kept even if the database cannot translate
    // it.
    sMensagemTecnica = mensagem;
    {
        auto query = orlex::frame::NovaConsulta(
            {QStringLiteral("select orlex.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        query->ParamByName(QStringLiteral("1"))->SetAsString(mensagem);
        query->Open();
        Memo1->SetText(query->FieldByName(QStringLiteral("MENSAGEM"))->AsString());
    }
    ShowModal();
}

void TF_Erro::MostraInconsistencias()
{
    {
        auto query = orlex::frame::NovaConsulta({QStringLiteral(
            "BEGIN ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;")});
        query->ExecSQL();
    }
    TF_ProcessarContabilizacaoInconsistencia *lista = nullptr;
    // Set up before the form exists, so the clearing also runs when creating the form or opening
    // its query raises. The pointer is captured by reference because it is still null here.
    TScopeExit encerra([&lista] {
        if (lista)
            lista->Release();
        lista = nullptr;
        ZeraInconsistencias();
    });
    Application->CreateForm(lista);
    // Closing first forces a fresh read in case the query was already open.
    lista->Q_Inconsistencia->Close();
    lista->Q_Inconsistencia->Open();
    if (!lista->Q_Inconsistencia->IsEmpty())
        lista->ShowModal();
}

void TF_Erro::SpeedButton1Click(TObject *)
{
    SetModalResult(mrOk);
}

QString TF_Erro::InformacoesTecnicas() const
{
    return QStringLiteral("****** Mensagem Exibida ******\n") + Memo1->Text() +
           QStringLiteral("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica + u'\n';
}

void TF_Erro::Copiarinformaestcnicas1Click(TObject *)
{
    QApplication::clipboard()->setText(InformacoesTecnicas());
}
