#include "client/cli/output/ErrorText.h"

#include <QStringList>
#include <QUrl>
#include <cerrno>

#include "client/store/StoreError.h"
#include "client/sync/local/LocalError.h"
#include "client/sync/local/PathNames.h"
#include "client/sync/report/Cancelled.h"
#include "client/wire/HttpStatus.h"
#include "client/wire/Printable.h"
#include "client/wire/TransactionError.h"
#include "host/http/HttpException.h"

namespace ovsync {
namespace output {

using local::LocalError;
using sync::http::HttpException;
using wire::HttpStatus;
using wire::TransactionError;
using Cause = TransactionError::Cause;

namespace {

const char* KindOf(Cause cause) {
    switch (cause) {
        case Cause::NotTrusted:
        case Cause::WrongName:
        case Cause::Expired:
        case Cause::NoCertificates:
            return "certificate";
        case Cause::WrongAnswer:
        case Cause::CutOff:
            return "answer";
        case Cause::Silence:
        case Cause::Slowness:
            return "timeout";
        case Cause::Cancelled:
            return "stopped";
        default:
            return "unreachable";
    }
}

QString PathIn(const QUrl& url) {
    return url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString FileFailure(const LocalError& error) {
    // The names of temporary files mean nothing to anybody else.
    const bool isTemporary = local::IsTemporaryName(local::NameOf(error.Path()));
    const QString path = isTemporary ? local::FolderOf(error.Path()) : error.Path();
    switch (error.Code()) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("the disk is full: %1").arg(path);
        case EACCES:
        case EPERM:
            return QStringLiteral("no permission for %1").arg(path);
        case EROFS:
            return QStringLiteral("the disk cannot be written: %1").arg(path);
        case EIO:
            return QStringLiteral("the disk failed at %1").arg(path);
        case EFBIG:
            return QStringLiteral("a file as large as this is not allowed in %1").arg(path);
        default:
            return error.Message();
    }
}

}  // namespace

ErrorMessage ErrorText::Of(const std::exception_ptr& error) const {
    try {
        std::rethrow_exception(error);
    } catch (const HttpException& e) {
        // An error of the client's own has the URL of what it is about.
        const QString path = e.Url().isEmpty() ? _context.path : PathIn(e.Url());
        const QString text = _Refusal(e.StatusCode(), path);
        return {e.StatusCode() == HttpStatus::Unauthorized ? "login" : "refused", text.isEmpty() ? e.Message() : text,
                e.Message(), e.StatusCode()};
    } catch (const TransactionError& e) {
        const QString& server = _context.server;
        const int status = e.Answer().status;
        QString text;
        switch (e.Why()) {
            case Cause::WrongAnswer:
                text = _WrongAnswer(e);
                break;
            case Cause::UnknownHost:
                text = QStringLiteral("there is no server %1, or its name cannot be looked up").arg(server);
                break;
            case Cause::UnknownProxy:
                text = QStringLiteral("there is no proxy of the name that the environment gives");
                break;
            case Cause::NoConnection:
                text = QStringLiteral("%1 cannot be reached").arg(server);
                break;
            case Cause::ConnectTimeout:
                text = QStringLiteral("%1 cannot be reached: no connection was made in time").arg(server);
                break;
            case Cause::WrongProtocol:
                text = QStringLiteral("what answers at %1 does not understand this kind of URL; is it http or https?")
                           .arg(server);
                break;
            case Cause::NotTrusted:
                text = QStringLiteral("the certificate of %1 is not trusted (--ca-file FILE trusts it)").arg(server);
                break;
            case Cause::WrongName:
                text = QStringLiteral("the certificate of %1 is for a server of another name").arg(server);
                break;
            case Cause::Expired:
                text = QStringLiteral("the certificate of %1 has expired").arg(server);
                break;
            case Cause::NoCertificates:
                text = QStringLiteral("the file of trusted certificates cannot be read: ") + e.Reason();
                break;
            case Cause::Silence:
                text = QStringLiteral("%1 was silent for too long (--silence-limit SECONDS waits longer)").arg(server);
                break;
            case Cause::Slowness:
                text = QStringLiteral("%1 sends too slowly (--silence-limit SECONDS waits longer)").arg(server);
                break;
            case Cause::CutOff:
                text = QStringLiteral("the answer of %1 was cut off").arg(server);
                break;
            case Cause::Cancelled:
                text = QStringLiteral("stopped");
                break;
            case Cause::Other:
                text = QStringLiteral("%1: %2").arg(server, e.Reason());
                break;
        }
        return {KindOf(e.Why()), text, e.Message(), status};
    } catch (const LocalError& e) {
        return {"file", FileFailure(e), e.Message()};
    } catch (const store::StoreError& e) {
        return {"records", e.Message()};
    } catch (const report::Cancelled& e) {
        return {"stopped", QString::fromUtf8(e.what())};
    } catch (const std::exception& e) {
        return {"failed", QString::fromUtf8(e.what())};
    }
}

QString ErrorText::_Refusal(int status, const QString& path) const {
    const QString& server = _context.server;
    const QString place = _Place(path);
    switch (status) {
        case HttpStatus::MovedPermanently:
        case HttpStatus::Found:
        case HttpStatus::PermanentRedirect:
            return _Redirection(place, QByteArray());
        case HttpStatus::Unauthorized:
            return _context.user.isEmpty()
                       ? QStringLiteral("%1 wants a user and a password (-u USER)").arg(server)
                       : QStringLiteral("the password for \"%1\" is wrong, or %2 does not know this user")
                             .arg(_context.user, server);
        case HttpStatus::Forbidden:
            return _context.isWriting
                       ? QStringLiteral("%1 does not accept writing here").arg(server)
                       : QStringLiteral("%1 does not let you read %2").arg(server, place) +
                             (_context.user.isEmpty() ? QStringLiteral(" without a user (-u USER)") : QString());
        case HttpStatus::NotFound:
        case HttpStatus::Gone:
            return QStringLiteral("there is no %1 \"%2\" on %3").arg(_context.thing, path, server);
        case HttpStatus::MethodNotAllowed:
        case HttpStatus::NotImplemented:
            return _context.isWriting
                       ? QStringLiteral("%1 does not accept writing here").arg(server)
                       : QStringLiteral("%1 is not a WebDAV server, at least not at %2").arg(server, place);
        case HttpStatus::ProxyAuthenticationRequired:
            return QStringLiteral("the proxy wants a user and a password (http_proxy=http://USER:PASSWORD@PROXY)");
        case HttpStatus::Conflict:
            return QStringLiteral("the folder that this is to go into is missing on %1").arg(server);
        case HttpStatus::PreconditionFailed:
            return _context.isWriting
                       ? QStringLiteral("there is something at the target on %1, or it has just changed").arg(server)
                       : QStringLiteral("%1 refuses this (status %2)").arg(server, QString::number(status));
        case HttpStatus::PayloadTooLarge:
            return QStringLiteral("%1 does not take anything as large as this").arg(server);
        case HttpStatus::Locked:
            return QStringLiteral("somebody has locked %1 on %2").arg(place, server);
        case HttpStatus::TooManyRequests:
        case HttpStatus::BadGateway:
        case HttpStatus::ServiceUnavailable:
        case HttpStatus::GatewayTimeout:
            return QStringLiteral("%1 is busy or down at the moment; try again later").arg(server);
        case HttpStatus::InsufficientStorage:
            return QStringLiteral("%1 has no room left").arg(server);
        default:
            break;
    }
    if (status >= HttpStatus::InternalServerError) {
        return QStringLiteral("%1 failed (status %2)").arg(server, QString::number(status));
    }
    return status >= HttpStatus::BadRequest
               ? QStringLiteral("%1 refuses this (status %2)").arg(server, QString::number(status))
               : QString();
}

QString ErrorText::_WrongAnswer(const TransactionError& error) const {
    const wire::AnswerSummary& answer = error.Answer();
    const QString place = _Place(_context.path);
    const bool isRedirection = answer.status >= HttpStatus::MultipleChoices && answer.status < HttpStatus::BadRequest &&
                               answer.status != HttpStatus::NotModified;
    if (isRedirection) {
        return _Redirection(place, answer.location);
    }
    if (answer.contentType.contains("html")) {
        return QStringLiteral("%1 is not a WebDAV server, at least not at %2: a web page came")
            .arg(_context.server, place);
    }
    return QStringLiteral("the answer of %1 cannot be used: %2").arg(_context.server, error.Reason());
}

QString ErrorText::_Redirection(const QString& place, const QByteArray& location) const {
    const QString target = location.isEmpty() ? QStringLiteral("somewhere else") : wire::Printable(location);
    return QStringLiteral("%1 redirects from %2 to %3, which ovsync does not follow")
        .arg(_context.server, place, target);
}

QString ErrorText::_Place(const QString& path) const {
    return path.isEmpty() ? QStringLiteral("its root") : QLatin1Char('"') + path + QLatin1Char('"');
}

}  // namespace output
}  // namespace ovsync
