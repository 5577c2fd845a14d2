# The Windows build needs no DLL beside it: objdump lists, among the DLLs
# that deriv.exe imports, only those that Windows itself ships.
#
#   bash tests/dlls.sh OBJDUMP DERIV.EXE
set -u
objdump=$1
exe=$2
system='advapi32.dll kernel32.dll msvcrt.dll ntdll.dll user32.dll shell32.dll ws2_32.dll bcrypt.dll'
dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }')
if [ -z "$dlls" ]; then
	echo "FAIL: objdump lists no DLL in $exe"
	exit 1
fi
fail=0
for d in $dlls; do
	case " $system " in
	*" $d "*) ;;
	*) echo "FAIL: $exe needs $d, which Windows does not ship"; fail=1 ;;
	esac
done
echo "imports: $(echo $dlls)"
exit $fail
