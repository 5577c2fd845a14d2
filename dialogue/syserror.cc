// The program's own table of the system's reasons, in Italian.
#include "dialogue/syserror.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

struct reason {
	int errnum;
	const char* text;
};

// The words of glibc's Italian catalogue, where it has them.  Windows'
// C library lacks some of these numbers.
constexpr reason reasons[] = {
	{EACCES, "Permesso negato"},
	{EPERM, "Operazione non permessa"},
	{EROFS, "File system in sola lettura"},
	{ENOSPC, "Spazio esaurito sul device"},
#ifdef EDQUOT
	{EDQUOT, "Quota disco superata"},
#endif
	{ENOENT, "File o directory non esistente"},
	{ENOTDIR, "Non è una directory"},
	{EISDIR, "È una directory"},
	{EEXIST, "File già esistente"},
	{ELOOP, "Troppi livelli di collegamenti simbolici"},
	{ENAMETOOLONG, "Nome del file troppo lungo"},
	{EFBIG, "File troppo grande"},
	{EIO, "Errore di input/output"},
	{ETXTBSY, "File di testo occupato"},
	{EBUSY, "Dispositivo o risorsa occupata"},
	{EMFILE, "Troppi file aperti"},
	{ENFILE, "Troppi file aperti nel sistema"},
	{ENOMEM, "Impossibile allocare memoria"},
	{ENXIO, "Device o indirizzo non esistente"},
	{ENODEV, "Nessun device corrisponde"},
	{EAGAIN, "Risorsa temporaneamente non disponibile"},
	{EINTR, "Chiamata di sistema interrotta"},
	{EBADF, "Descrittore di file errato"},
	{EINVAL, "Argomento non valido"},
	{EPIPE, "Pipe interrotta"},
	{EMLINK, "Troppi collegamenti"},
	{EXDEV, "Collegamento tra dispositivi non valido"},
#ifdef ESTALE
	// The catalogue leaves this one in English.
	{ESTALE, "Riferimento al file non più valido"},
#endif
};

}  // namespace

const char* syserror(int errnum)
{
	for (const reason& r : reasons)
		if (r.errnum == errnum)
			return r.text;
	return std::strerror(errnum);
}
