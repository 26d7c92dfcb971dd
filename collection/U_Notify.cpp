// The notification composer: recipients, senders, address checks, attachments and the send.
#include "collection/U_Notify.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

#include <exception>
#include <memory>

using orlex::frame::NovaConsulta;
using orlex::frame::TAnexo;
using orlex::frame::TEntidade;
using orlex::frame::TNotificacoes;

ORLEX_HANDLERS(TF_Notify, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(btnEnviarClick),
               ORLEX_HANDLER(btnLocalizarAssuntoClick), ORLEX_HANDLER(btnEmailDestinatarioClick),
               ORLEX_HANDLER(b_SelecionarTodosClick), ORLEX_HANDLER(b_DesmarcarTodosClick),
               ORLEX_HANDLER(b_InverterSelecaoClick), ORLEX_HANDLER(btnAnexarArquivoClick),
               ORLEX_HANDLER(btnRemoverAnexoClick), ORLEX_HANDLER(lvAnexosDblClick))

namespace {

// The platform's Exception carries its message as a QString; other standard exceptions give bytes,
// which are read as UTF-8.
QString TextoDe(const std::exception &e)
{
    if (auto *erro = dynamic_cast<const Exception *>(&e))
        return erro->Message();
    return QString::fromUtf8(e.what());
}

// A partner key held as a number, as text without decimals.
QString TextoId(const QVariant &valor)
{
    bool numero = false;
    const double d = valor.toDouble(&numero);
    if (numero && d == double(qint64(d)))
        return QString::number(qint64(d));
    return valor.toString();
}

void Aviso(const QString &texto)
{
    MessageDlg(texto, mtWarning, {mbOK}, 0);
}

} // namespace

// Defines the columns of the two in-memory tables; FormCreate opens them with CreateDataSet, which
// needs these definitions. A recipient row holds one partner, with its addresses in the single
// EMAIL column separated by semicolons.
TF_Notify::TF_Notify(TComponent *owner) : TF_Single_Form5(owner)
{
    qryDestinatario = new TClientDataSet(this);
    qryDestinatario->SetName(QStringLiteral("qryDestinatario"));
    qryDestinatario->FieldDefs().Add(QStringLiteral("SELECIONADO"), ftInteger);
    qryDestinatario->FieldDefs().Add(QStringLiteral("ID_ENTIDADE"), ftFloat);
    qryDestinatario->FieldDefs().Add(QStringLiteral("CODIGO_CLIENTE"), ftFloat);
    qryDestinatario->FieldDefs().Add(QStringLiteral("RAZAO_SOCIAL"), ftString, 100);
    qryDestinatario->FieldDefs().Add(QStringLiteral("EMAIL"), ftString, 4000);
    // The user edits the rows the window loads but adds or deletes none.
    qryDestinatario->BeforeInsert = [this](TDataSet *) {
        // FCarregando is true while alimentarGridDestinatario fills the table, the one time rows
        // may be appended. Outside it Abort cancels the insertion without an error message.
        if (!FCarregando)
            Abort();
    };
    qryDestinatario->BeforeDelete = [](TDataSet *) { Abort(); };
    dsDestinatario = new TDataSource(this);
    dsDestinatario->SetName(QStringLiteral("dsDestinatario"));
    dsDestinatario->SetDataSet(qryDestinatario);

    qryAnexos = new TClientDataSet(this);
    qryAnexos->SetName(QStringLiteral("qryAnexos"));
    qryAnexos->FieldDefs().Add(QStringLiteral("ARQUIVO"), ftString, 255);
    qryAnexos->FieldDefs().Add(QStringLiteral("TAMANHO"), ftString, 30);
    dsAnexos = new TDataSource(this);
    dsAnexos->SetName(QStringLiteral("dsAnexos"));
    dsAnexos->SetDataSet(qryAnexos);

    // Has no owner, so FormDestroy must free it together with the attachment copies it holds.
    listaAnexos = new TStringList;
}

void TF_Notify::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // The shared word-search dialog of the subject and address searches.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    qryDestinatario->CreateDataSet();
    qryAnexos->CreateDataSet();
}

void TF_Notify::FormDestroy(TObject *Sender)
{
    // The copies are freed before the list that points to them. The pointer is then cleared, which
    // adicionarAnexo tests before using the list.
    if (listaAnexos) {
        for (int i = 0; i < listaAnexos->Count(); ++i)
            delete listaAnexos->Objects(i);
        delete listaAnexos;
        listaAnexos = nullptr;
    }
    TF_Single_Form5::FormDestroy(Sender);
}

void TF_Notify::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // The visible table is rebuilt from listaAnexos on each show. Attachments added by code before
    // the window opened therefore appear, and a second show does not list them twice.
    qryAnexos->EmptyDataSet();
    for (int i = 0; i < listaAnexos->Count(); ++i)
        MostraAnexo(static_cast<TAnexo *>(listaAnexos->Objects(i)));
}

// The address type of the current process: 1 gives "FI", 2 gives "CP" and other numbers give "PE".
// The same type selects the addresses filled in at loading and marks those saved at the send.
QString TF_Notify::TipoEmailProcesso() const
{
    if (idProcesso == 1)
        return QStringLiteral("FI");
    if (idProcesso == 2)
        return QStringLiteral("CP");
    return QStringLiteral("PE");
}

// Prepares the window for one send. The process number must be stored before the recipients are
// loaded, because it decides which addresses are filled in. The entity list is kept by pointer and
// not copied, so the caller must keep it and its objects alive until the send is over.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString &tabela,
                                      TStrings *ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexos->SetVisible(vExibiListaAnexos);
    // The message box takes over the space of the hidden attachment panel: 378 high instead of
    // 248, which is 130 more.
    meMensagens->SetHeight(vExibiListaAnexos ? 248 : 378);

    if (!qryDestinatario->Active())
        qryDestinatario->CreateDataSet();
    qryDestinatario->EmptyDataSet();

    // The constant ORDEM puts the process's default sender (1) ahead of the current user's own
    // addresses (2). The first line is the one preselected below, so the default wins when it
    // exists.
    auto remetentes = NovaConsulta(
        {QStringLiteral("SELECT PN.REMETENTE_DEFAULT EMAIL, 1 ORDEM"),
         QStringLiteral("  FROM ORLEX.PROCESSO_NOTIFICACAO PN"),
         QStringLiteral(" WHERE PN.ID_PROCESSO_NOTIFICACAO = :PROCESSO"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT EE.EMAIL, 2 ORDEM"),
         QStringLiteral("  FROM ORLEX_VEN.ENTIDADE_EMAIL EE"),
         QStringLiteral("  JOIN ORLEX_RH.FUNCIONARIO F ON F.ID_ENTIDADE = EE.ID_ENTIDADE"),
         QStringLiteral(" WHERE TRIM(F.USERNAME) = :USUARIO"),
         QStringLiteral(" ORDER BY 2")});
    remetentes->ParamByName(QStringLiteral("PROCESSO"))->SetAsFloat(idProcesso);
    remetentes->ParamByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario().trimmed());
    remetentes->Open();
    QStringList enderecos;
    for (remetentes->First(); !remetentes->Eof(); remetentes->Next())
        enderecos << remetentes->FieldByName(QStringLiteral("EMAIL"))->AsString();
    cmbRemetente->SetItems(enderecos);
    cmbRemetente->SetItemIndex(enderecos.isEmpty() ? -1 : 0);

    ListaEntidades = ListaEntidade;
    alimentarGridDestinatario();
}

// Adds one row per entity of the caller's list, already selected. It does not empty the table
// itself; gerenciarNotificacoes does that before calling it.
void TF_Notify::alimentarGridDestinatario()
{
    if (!ListaEntidades)
        return;
    // Addresses are filled in for processes 1 and 2. For the others the cell starts empty and the
    // user types or searches the address.
    const bool prefill = idProcesso == 1 || idProcesso == 2;
    const QString tipo = TipoEmailProcesso();
    FCarregando = true;
    // Restores the flag also when a query raises; otherwise the guard on insertions would stay
    // open to the user.
    TScopeExit fim([this] { FCarregando = false; });
    for (int i = 0; i < ListaEntidades->Count(); ++i) {
        // The left join keeps an entity that has no address: it still returns one line, with a
        // null EMAIL, and so gets its row in the grid. An id that is not found returns nothing and
        // adds no row.
        auto q = NovaConsulta(
            {QStringLiteral("SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, EE.EMAIL,"),
             QStringLiteral("       COALESCE(EE.TIPO_MAIL, 'PE') TIPO_MAIL"),
             QStringLiteral("  FROM ORLEX_VEN.ENTIDADE E"),
             QStringLiteral("  LEFT JOIN ORLEX_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = "
                            "E.ID_ENTIDADE"),
             QStringLiteral(" WHERE E.ID_ENTIDADE = :ID_ENTIDADE"),
             QStringLiteral(" ORDER BY EE.ID_ENTIDADE_EMAIL")});
        q->ParamByName(QStringLiteral("ID_ENTIDADE"))
            ->SetAsFloat(ListaEntidades->Strings(i).trimmed().toDouble());
        q->Open();
        bool primeiro = true;
        for (q->First(); !q->Eof(); q->Next()) {
            // The query repeats the entity for each of its addresses, so the grid row is made from
            // the first line alone; later lines can merely add to its EMAIL cell.
            if (primeiro) {
                qryDestinatario->Append();
                qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
                qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
                    ->SetValue(q->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value());
                qryDestinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL"))
                    ->SetAsString(q->FieldByName(QStringLiteral("NOME"))->AsString());
                qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE"))
                    ->SetValue(q->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value());
                qryDestinatario->Post();
                primeiro = false;
            }
            const QString email = q->FieldByName(QStringLiteral("EMAIL"))->AsString();
            if (!prefill || email.isEmpty() ||
                q->FieldByName(QStringLiteral("TIPO_MAIL"))->AsString() != tipo)
                continue;
            qryDestinatario->Edit();
            TField *celula = qryDestinatario->FieldByName(QStringLiteral("EMAIL"));
            celula->SetAsString(celula->AsString().isEmpty() ? email
                                                             : celula->AsString() + u';' + email);
            qryDestinatario->Post();
        }
    }
    qryDestinatario->First();
}

// Stores a copy, so the caller keeps its own object. Names are compared without regard to case,
// and "Nota.pdf" is refused when "nota.pdf" is present, whatever their folders. It does not touch
// the visible table: btnAnexarArquivoClick shows the new row itself, and FormShow covers what was
// added earlier.
bool TF_Notify::adicionarAnexo(const TAnexo *anexo, double idEntidade)
{
    if (!listaAnexos)
        listaAnexos = new TStringList;
    auto copia = std::make_unique<TAnexo>();
    copia->nomeArquivo = anexo->nomeArquivo;
    copia->caminhoArquivo = anexo->caminhoArquivo;
    copia->tamanhoArquivo = anexo->tamanhoArquivo;
    copia->idEntidade = idEntidade;
    const QString nome = copia->nomeArquivo.toString();
    for (int i = 0; i < listaAnexos->Count(); ++i)
        if (listaAnexos->Strings(i).compare(nome, Qt::CaseInsensitive) == 0) {
            Aviso(QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome +
                  QStringLiteral("\" já foi anexado. Por favor verifique."));
            return false;
        }
    // From here the list holds the copy, to be freed by removerAnexo or FormDestroy. On the
    // refused path above, the unique_ptr frees it.
    listaAnexos->AddObject(nome, copia.release());
    return true;
}

void TF_Notify::MostraAnexo(const TAnexo *anexo)
{
    qryAnexos->Append();
    qryAnexos->FieldByName(QStringLiteral("ARQUIVO"))->SetAsString(anexo->nomeArquivo.toString());
    qryAnexos->FieldByName(QStringLiteral("TAMANHO"))
        ->SetAsString(anexo->tamanhoArquivo.toString());
    qryAnexos->Post();
}

void TF_Notify::removerAnexo(const QString &nomeArquivo)
{
    // Runs backwards so that deleting an entry does not shift the ones still to be visited. The
    // copy is freed first, while the list can still give its pointer.
    for (int i = listaAnexos->Count() - 1; i >= 0; --i)
        if (listaAnexos->Strings(i).compare(nomeArquivo, Qt::CaseInsensitive) == 0) {
            delete listaAnexos->Objects(i);
            listaAnexos->Delete(i);
        }
}

void TF_Notify::btnAnexarArquivoClick(TObject *)
{
    const QString caminho = orlex::frame::EscolheArquivoAbrir(QStringLiteral("Anexar Arquivo"),
                                                QStringLiteral("*.*"));
    // A cancelled choice gives an empty path and ends here, as does a file that no longer exists.
    if (caminho.isEmpty() || !FileExists(caminho))
        return;
    TAnexo anexo;
    anexo.nomeArquivo = QFileInfo(caminho).fileName();
    anexo.caminhoArquivo = caminho;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
    // The grid row is added after the list accepts the file, so a duplicate does not appear in the
    // grid without an entry behind it.
    if (adicionarAnexo(&anexo, 0))
        MostraAnexo(&anexo);
}

void TF_Notify::btnRemoverAnexoClick(TObject *)
{
    if (qryAnexos->IsEmpty())
        return;
    // Read before the deletion, which moves the table to another row.
    const QString nome = qryAnexos->FieldByName(QStringLiteral("ARQUIVO"))->AsString();
    qryAnexos->Delete();
    removerAnexo(nome);
}

// The attachment's file handed to the desktop's program for its kind.
void TF_Notify::lvAnexosDblClick(TObject *)
{
    if (qryAnexos->IsEmpty())
        return;
    const QString nome = qryAnexos->FieldByName(QStringLiteral("ARQUIVO"))->AsString();
    const int i = listaAnexos->IndexOf(nome);
    if (i < 0)
        return;
    const QString caminho =
        static_cast<TAnexo *>(listaAnexos->Objects(i))->caminhoArquivo.toString().trimmed();
    if (!caminho.isEmpty())
        ::AbreArquivo(caminho);
}

bool TF_Notify::notificar(const TStrings &pListaNotificacoes)
{
    return orlex::frame::Notificar(pListaNotificacoes);
}

QString TF_Notify::SubstituiVariavelMensagem(const TStrings *ListaTags,
                                             const QString &mensagemOriginal)
{
    return orlex::frame::SubstituiVariavelMensagem(ListaTags, mensagemOriginal);
}

QString TF_Notify::getTamanhoArquivoFormatado(const QString &Caminho)
{
    return orlex::frame::TamanhoArquivoFormatado(Caminho);
}

qint64 TF_Notify::TamanhoArquivoBytes(const QString &arquivo)
{
    return orlex::frame::TamanhoArquivoBytes(arquivo);
}

bool TF_Notify::validarEmail(const QString &email)
{
    static const QString recusados = QStringLiteral(
        "àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    if (email.size() < 8 || email.count(u'@') != 1 || !email.contains(u'.'))
        return false;
    for (QChar c : {email.front(), email.back()})
        if (c == u'.' || c == u'@')
            return false;
    const int arroba = email.indexOf(u'@');
    if (email.at(arroba - 1) == u'.' || email.at(arroba + 1) == u'.')
        return false;
    for (QChar c : email)
        if (recusados.contains(c))
            return false;
    return true;
}

// Stops at the first problem with one warning that names the entity. The order is message, sender,
// subject, then addresses. An empty list is valid, so btnEnviarClick checks for a selected
// recipient beforehand.
bool TF_Notify::validarListaDeEmail(const TStrings &lista)
{
    for (int i = 0; i < lista.Count(); ++i) {
        auto *n = dynamic_cast<TNotificacoes *>(lista.Objects(i));
        if (!n)
            continue;
        const QString quem = TextoId(n->chave) + QStringLiteral(" - ") + n->nome.toString() +
                             QStringLiteral("!");
        const QString destinatario = n->destinatario.toString().trimmed();
        QString aviso;
        if (n->mensagem.toString().trimmed().isEmpty())
            aviso = QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: ");
        else if (n->remetente.toString().trimmed().isEmpty())
            aviso = QStringLiteral("É Necessário Informar o Remetente para a Entidade: ");
        else if (n->assunto.toString().trimmed().isEmpty())
            aviso = QStringLiteral("É Necessário Informar o Assunto para a Entidade: ");
        else if (destinatario.isEmpty())
            aviso = QStringLiteral("É Necessário informar o Email para a Entidade: ");
        else
            for (const QString &parte : destinatario.split(u';'))
                if (!validarEmail(parte)) {
                    aviso = QStringLiteral("Email Inválido para a Entidade: ");
                    break;
                }
        if (!aviso.isEmpty()) {
            Aviso(aviso + quem);
            return false;
        }
    }
    return true;
}

// Moves the table's current row as it searches and leaves it on the row found, so a pending edit
// has to be posted before the call. Record numbers start at 1.
bool TF_Notify::existeDestinatarioSelecionado()
{
    for (int i = 1; i <= qryDestinatario->RecordCount(); ++i) {
        qryDestinatario->SetRecNo(i);
        if (qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->AsInteger() == 1)
            return true;
    }
    return false;
}

// Makes one notification for each selected row, with the subject, message and sender shared by the
// whole window. The objects belong to the caller, who must detach the lent attachments and entity
// before deleting them, as btnEnviarClick does.
void TF_Notify::alimentarListaNotificacoes(TStrings &lista)
{
    const QString remetente = cmbRemetente->Text();
    for (int i = 1; i <= qryDestinatario->RecordCount(); ++i) {
        qryDestinatario->SetRecNo(i);
        if (qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->AsInteger() != 1)
            continue;
        const QString id =
            TextoId(qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat());
        auto *n = new TNotificacoes;
        // The window's attachments and the caller's entity are lent, not given.
        delete n->Entidade;
        n->Entidade = nullptr;
        // Put in the list before it is filled, so that if a later step raises, the caller's
        // cleanup still finds and frees it.
        lista.AddObject(id, n);
        n->assunto = edtAssunto->Text();
        n->mensagem = meMensagens->Lines().join(u'\n');
        n->remetente = remetente;
        n->destinatario = qryDestinatario->FieldByName(QStringLiteral("EMAIL"))->AsString();
        n->tabela = vTabela;
        n->chave = qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat();
        n->nome = qryDestinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
        n->idProcesso = idProcesso;
        n->codigoEmpresa = codigoEmpresa;
        // The same attachment pointers go into every notification, whatever idEntidade they carry.
        // This is why the lists are cleared before the notifications are deleted.
        for (int a = 0; a < listaAnexos->Count(); ++a)
            n->ListaAnexos->AddObject(listaAnexos->Strings(a), listaAnexos->Objects(a));
        if (ListaEntidades) {
            // Matched by text, so the caller's list must hold the id without decimals, such as
            // "123". When no entry matches, Entidade stays null.
            const int e = ListaEntidades->IndexOf(id);
            if (e >= 0)
                n->Entidade = dynamic_cast<TEntidade *>(ListaEntidades->Objects(e));
        }
    }
}

// Saves the addresses used in this send as addresses of the partner, under the process's type,
// when that pair is not stored yet. What the user typed in the grid thus becomes available to
// later sends.
void TF_Notify::gravarEmailsEntidades(const TStrings &lista)
{
    const QString tipo = TipoEmailProcesso();
    TDatabase *base = TDatabase::Find(QStringLiteral("Data_Base"));
    for (int i = 0; i < lista.Count(); ++i) {
        auto *n = dynamic_cast<TNotificacoes *>(lista.Objects(i));
        if (!n)
            continue;
        QString texto = n->destinatario.toString().trimmed() + u';';
        texto.remove(u'\r').remove(u'\n');
        for (QString parte : texto.split(u';')) {
            parte = parte.trimmed().toLower();
            if (parte.isEmpty())
                continue;
            try {
                auto existe = NovaConsulta(
                    {QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE_EMAIL EE"),
                     QStringLiteral(" WHERE EE.ID_ENTIDADE = :ID_ENTIDADE"),
                     QStringLiteral("   AND EE.TIPO_MAIL = :TIPO"),
                     QStringLiteral("   AND LOWER(EE.EMAIL) = :EMAIL")});
                existe->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(n->chave.toDouble());
                existe->ParamByName(QStringLiteral("TIPO"))->SetAsString(tipo);
                existe->ParamByName(QStringLiteral("EMAIL"))->SetAsString(parte);
                existe->Open();
                if (existe->Fields(0)->AsInteger() > 0)
                    continue;
                // A savepoint for a single insert, inside the one of the whole send: a refused
                // address is undone alone and the addresses saved before it stay. Its name differs
                // from the outer one to keep the two apart.
                TSavepointGuard trabalho(base, QStringLiteral("orlex_entidade_email"));
                auto insere = NovaConsulta(
                    {QStringLiteral("INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, "
                                    "ID_ENTIDADE, TIPO_MAIL, EMAIL)"),
                     QStringLiteral("VALUES (ORLEX_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, "
                                    ":TIPO, :EMAIL)")});
                insere->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(n->chave.toDouble());
                insere->ParamByName(QStringLiteral("TIPO"))->SetAsString(tipo);
                insere->ParamByName(QStringLiteral("EMAIL"))->SetAsString(parte);
                insere->ExecSQL();
                trabalho.Keep();
            } catch (const std::exception &) {
                // An address that cannot be stored does not stop the send.
            }
        }
    }
}

void TF_Notify::btnEnviarClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return;
    // An edit still open in the grid is posted first; the loops that follow move through the rows
    // and read the stored values.
    if (qryDestinatario->State() == dsEdit || qryDestinatario->State() == dsInsert)
        qryDestinatario->Post();
    if (!existeDestinatarioSelecionado()) {
        Aviso(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor "
                             "verifique."));
        return;
    }
    // The notifications refer to the window's attachments and the caller's entities: the list
    // drops them without freeing what they refer to.
    TStringList lista;
    // Runs on each way out of the try below, so that the notifications are freed whether the send
    // succeeds, is aborted or fails.
    auto solta = [&lista] {
        for (int i = 0; i < lista.Count(); ++i) {
            auto *n = static_cast<TNotificacoes *>(lista.Objects(i));
            n->ListaAnexos->Clear();
            n->Entidade = nullptr;
            delete n;
        }
        lista.Clear();
    };
    try {
        alimentarListaNotificacoes(lista);
        if (validarListaDeEmail(lista)) {
            // The addresses and the notifications of one send are one piece of work: a
            // failure that ends the send takes back what it wrote, inside the caller's work
            // when one is open, never ending it.
            bool gerado = false;
            {
                TSavepointGuard trabalho(TDatabase::Find(QStringLiteral("Data_Base")),
                                         QStringLiteral("orlex_envio_notificacao"));
                gravarEmailsEntidades(lista);
                gerado = notificar(lista);
                // Reached when neither step raised. A false result from notificar without an
                // exception therefore keeps the saved addresses, and merely omits the success
                // message.
                trabalho.Keep();
            }
            // Shown after the block has ended, so the savepoint is not held open while the message
            // waits for the user.
            if (gerado)
                MessageDlg(QStringLiteral("Notificações Geradas com Sucesso!"), mtInformation,
                           {mbOK}, 0);
        }
        solta();
        Close();
    } catch (const EAbort &) {
        // An abort is a silent cancellation: it is caught ahead of the general handler, which
        // would show it as an error, and passed on after the cleanup.
        solta();
        throw;
    } catch (const std::exception &e) {
        solta();
        MessageDlg(QStringLiteral("Erro: ") + TextoDe(e), mtError, {mbOK}, 0);
    }
}

// Offers the ready-made texts of the current process. The choice returns the text's key, with
// which the subject and the message are then read from the table.
void TF_Notify::btnLocalizarAssuntoClick(TObject *)
{
    const QVariant id = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT AT.ID_AUTO_TEXTO \"Código\", AT.ASSUNTO \"Assunto\", "
                       "AT.MENSAGEM \"Mensagem\" FROM ORLEX.AUTO_TEXTO AT "
                       "WHERE AT.ID_PROCESSO_NOTIFICACAO = %1")
            .arg(qint64(idProcesso)),
        1, 2, 3, pgWordSearch);
    if (id.isNull())
        return;
    const QString condicao =
        QStringLiteral("ID_PROCESSO_NOTIFICACAO = %1").arg(qint64(idProcesso));
    edtAssunto->SetText(PegaValorCampo(QStringLiteral("ORLEX.AUTO_TEXTO"),
                                       QStringLiteral("ASSUNTO"),
                                       QStringLiteral("ID_AUTO_TEXTO"), condicao, id)
                            .toString());
    // The subject is replaced but the message is added below what is already written, so choosing
    // two texts leaves the second subject and both messages.
    meMensagens->AddLine(PegaValorCampo(QStringLiteral("ORLEX.AUTO_TEXTO"),
                                        QStringLiteral("MENSAGEM"),
                                        QStringLiteral("ID_AUTO_TEXTO"), condicao, id)
                             .toString());
}

void TF_Notify::btnEmailDestinatarioClick(TObject *)
{
    // Posts what the user was typing, so that the chosen address is added to that text.
    if (qryDestinatario->State() == dsEdit)
        qryDestinatario->Post();
    if (qryDestinatario->IsEmpty())
        return;
    QString sql = QStringLiteral(
        "SELECT EE.EMAIL \"Email\", CASE EE.TIPO_MAIL WHEN 'FI' THEN 'Financeiro' "
        "WHEN 'FA' THEN 'Faturamento' WHEN 'CO' THEN 'Comercial' WHEN 'EX' THEN 'Exportação' "
        "WHEN 'PE' THEN 'Pessoal' WHEN 'CP' THEN 'Compras' ELSE 'Transferencia de Arquivos' END "
        "\"Tipo de Email\" FROM ORLEX_VEN.ENTIDADE_EMAIL EE "
        "JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = EE.ID_ENTIDADE "
        "WHERE E.CODIGO_ENTIDADE = %1 AND EE.TIPO_MAIL IS NOT NULL")
                      .arg(qint64(qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
                                      ->AsFloat()));
    // For processes 1 and 2 the addresses of the process's own type were filled in at loading, so
    // the search offers the other types. In other processes nothing was filled in and no type is
    // left out.
    if (idProcesso == 1 || idProcesso == 2)
        sql += QStringLiteral(" AND EE.TIPO_MAIL <> '%1'").arg(TipoEmailProcesso());
    const QVariant email = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (email.isNull())
        return;
    qryDestinatario->Edit();
    TField *celula = qryDestinatario->FieldByName(QStringLiteral("EMAIL"));
    // Appended after a semicolon, the separator that validarListaDeEmail and gravarEmailsEntidades
    // cut at. A blank cell takes the address alone, without a leading empty part.
    celula->SetAsString(celula->AsString().trimmed().isEmpty()
                            ? email.toString()
                            : celula->AsString() + u';' + email.toString());
    qryDestinatario->Post();
}

// Walks the rows by record number and edits just those that change. The current row is left at the
// last record, as in the two handlers below.
void TF_Notify::b_SelecionarTodosClick(TObject *)
{
    for (int i = 1; i <= qryDestinatario->RecordCount(); ++i) {
        qryDestinatario->SetRecNo(i);
        TField *f = qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"));
        if (f->AsInteger() == 0) {
            qryDestinatario->Edit();
            f->SetAsInteger(1);
            qryDestinatario->Post();
        }
    }
}

void TF_Notify::b_DesmarcarTodosClick(TObject *)
{
    for (int i = 1; i <= qryDestinatario->RecordCount(); ++i) {
        qryDestinatario->SetRecNo(i);
        TField *f = qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"));
        // Rows already unselected are skipped, so they are not edited and posted for nothing.
        if (f->AsInteger() == 1) {
            qryDestinatario->Edit();
            f->SetAsInteger(0);
            qryDestinatario->Post();
        }
    }
}

void TF_Notify::b_InverterSelecaoClick(TObject *)
{
    for (int i = 1; i <= qryDestinatario->RecordCount(); ++i) {
        qryDestinatario->SetRecNo(i);
        TField *f = qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"));
        // Any value other than 0 counts as selected and becomes 0, while 0 becomes 1. Every row
        // changes, so there is no test before the edit.
        const int novo = f->AsInteger() != 0 ? 0 : 1;
        qryDestinatario->Edit();
        f->SetAsInteger(novo);
        qryDestinatario->Post();
    }
}
