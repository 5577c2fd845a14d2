// The table file on Windows: an old one written in place, a new one
// made, as cmd's > writes them, and their line ends.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include "output/table.h"
#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed with everything in it.
struct folder {
	fs::path p;

	folder()
	{
		wchar_t dir[MAX_PATH + 1];
		GetTempPathW(MAX_PATH + 1, dir);
		for (unsigned i = GetTickCount();; i++) {
			p = fs::path(dir) / (L"deriv-table-" + std::to_wstring(i));
			if (CreateDirectoryW(p.c_str(), nullptr))
				break;
		}
	}
	~folder()
	{
		std::error_code ec;
		for (const auto& e : fs::recursive_directory_iterator(p, ec))
			SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
		fs::remove_all(p, ec);
	}
	fs::path operator/(const std::wstring& name) const { return p / name; }
};

std::string utf8(const fs::path& p)
{
	std::u8string s = p.u8string();
	return std::string(s.begin(), s.end());
}

std::vector<std::wstring> names(const fs::path& dir)
{
	std::vector<std::wstring> v;
	for (const auto& e : fs::directory_iterator(dir))
		v.push_back(e.path().filename().wstring());
	return v;
}

// The file's identity on its volume, as an inode number on POSIX.
uint64_t fileid(const fs::path& path)
{
	HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
			       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
			       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
	BY_HANDLE_FILE_INFORMATION info{};
	EXPECT_TRUE(GetFileInformationByHandle(h, &info));
	CloseHandle(h);
	return uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
}

// Four intervals on [0, 1], each line ended by CR LF, and otherwise the
// table that every other system writes, byte for byte.
const std::string four =
	"    0               0               0               1      0.98961586     0.010384142\r\n"
	"    1            0.25      0.24740396       0.9689124      0.92808634     0.040826082\r\n"
	"    2             0.5      0.47942555      0.87758255       0.8088529      0.06872964\r\n"
	"    3            0.75       0.6816388      0.73168886       0.6393287      0.09236014\r\n"
	"    4               1      0.84147096       0.5403023      0.46980453      0.07049775\r\n";

const std::string old = " an old\r\n table that is longer than the new one will be, by far\r\n";

tablework work;  // what each save works in

// savetable, its status given, its reason put in errnum; it never leaves
// a new file that it cannot remove here.
tablestatus save(const fs::path& path, int& errnum)
{
	table t;
	analyse(4, 0, 1, t);
	const tableresult r = savetable(utf8(path).c_str(), t, 4, work);
	errnum = r.errnum;
	EXPECT_STREQ(r.left.name, "") << utf8(path);
	return r.status;
}

TEST(TableWindows, NewTableEndsItsLinesByCrLf)
{
	folder d;
	int errnum = 0;
	ASSERT_EQ(save(d / L"deriv_data", errnum), tablestatus::ok) << std::strerror(errnum);
	EXPECT_EQ(slurp(d / L"deriv_data"), four);
	EXPECT_EQ(names(d.p), std::vector<std::wstring>{L"deriv_data"});
}

// The runner's own plain file is written in place, the very file, as
// cmd's > writes it; so is it in a folder with accented letters, named
// through the current folder.
TEST(TableWindows, OwnTableWrittenInPlace)
{
	folder d;
	const fs::path dir = d / L"Perch\u00e9 cos\u00ec";
	ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
	putfile(dir / L"deriv_data", old);
	uint64_t before = fileid(dir / L"deriv_data");
	wchar_t was[MAX_PATH + 1];
	GetCurrentDirectoryW(MAX_PATH + 1, was);
	ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str()));
	int errnum = 0;
	tablestatus st = save(L"deriv_data", errnum);
	SetCurrentDirectoryW(was);
	ASSERT_EQ(st, tablestatus::ok) << std::strerror(errnum);
	EXPECT_EQ(slurp(dir / L"deriv_data"), four);
	EXPECT_EQ(fileid(dir / L"deriv_data"), before);
	EXPECT_EQ(names(dir), std::vector<std::wstring>{L"deriv_data"});
}

// The owner, group and access list of the file path, as text.
std::wstring rights(const fs::path& path)
{
	constexpr SECURITY_INFORMATION what =
		OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
	alignas(SECURITY_DESCRIPTOR) static char sd[1 << 16];
	DWORD need = 0;
	LPWSTR text = nullptr;
	if (!GetFileSecurityW(path.c_str(), what, sd, sizeof sd, &need) ||
	    !ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, what, &text,
								  nullptr))
		return L"unreadable";
	std::wstring s = text;
	LocalFree(text);
	return s;
}

// The runner's own SID, as text.
std::wstring runner()
{
	HANDLE token = nullptr;
	if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
		return L"";
	alignas(TOKEN_USER) char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
	DWORD n = 0;
	LPWSTR text = nullptr;
	std::wstring s;
	if (GetTokenInformation(token, TokenUser, user, sizeof user, &n) &&
	    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &text)) {
		s = text;
		LocalFree(text);
	}
	CloseHandle(token);
	return s;
}

// A table whose access list lets no one else in, or lets everyone read
// it, hidden or a system file, keeps that list and those attributes; the
// oracle is the list that Windows itself shows for the old file.
TEST(TableWindows, RightsAndAttributesKept)
{
	struct rightscase {
		const wchar_t* acl;  // in the system's own notation, the runner as @
		DWORD attributes;
	} cases[] = {
		{L"D:P(A;;FA;;;@)", FILE_ATTRIBUTE_ARCHIVE},
		{L"D:P(A;;FA;;;@)(A;;FR;;;WD)", FILE_ATTRIBUTE_HIDDEN},
		{L"D:P(A;;FA;;;@)(A;;FR;;;WD)", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
		{L"D:(A;;FA;;;@)(A;;FA;;;SY)", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
	};
	const std::wstring me = runner();
	ASSERT_FALSE(me.empty());
	for (const rightscase& c : cases) {
		folder d;
		const fs::path path = d / L"deriv_data";
		putfile(path, old);
		std::wstring acl = c.acl;
		acl.replace(acl.find(L'@'), 1, me);
		PSECURITY_DESCRIPTOR sd = nullptr;
		ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
			acl.c_str(), SDDL_REVISION_1, &sd, nullptr));
		ASSERT_TRUE(SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, sd));
		LocalFree(sd);
		ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes));
		const std::wstring was = rights(path);
		const DWORD attributes = GetFileAttributesW(path.c_str());
		int errnum = 0;
		ASSERT_EQ(save(path, errnum), tablestatus::ok) << std::strerror(errnum);
		EXPECT_EQ(slurp(path), four);
		EXPECT_EQ(rights(path), was) << c.acl;
		EXPECT_EQ(GetFileAttributesW(path.c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
			  attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE})
			<< c.acl;
		EXPECT_EQ(names(d.p), std::vector<std::wstring>{L"deriv_data"}) << c.acl;
	}
}

// A table of two names is written in place: both names show it.
TEST(TableWindows, HardLinkWrittenInPlace)
{
	folder d;
	putfile(d / L"other", old);
	ASSERT_TRUE(CreateHardLinkW((d / L"deriv_data").c_str(), (d / L"other").c_str(), nullptr));
	uint64_t before = fileid(d / L"deriv_data");
	int errnum = 0;
	ASSERT_EQ(save(d / L"deriv_data", errnum), tablestatus::ok) << std::strerror(errnum);
	EXPECT_EQ(slurp(d / L"deriv_data"), four);
	EXPECT_EQ(slurp(d / L"other"), four);
	EXPECT_EQ(fileid(d / L"deriv_data"), before);
}

// A read-only table is refused as opening it for writing is refused,
// and where the system lets that open succeed (Wine running as root) it
// is written in place.  The oracle is such an open
// of a twin file.
TEST(TableWindows, ReadOnlyTableNotReplaced)
{
	folder d;
	putfile(d / L"deriv_data", old);
	putfile(d / L"twin", old);
	for (const wchar_t* name : {L"deriv_data", L"twin"})
		ASSERT_TRUE(SetFileAttributesW((d / name).c_str(), FILE_ATTRIBUTE_READONLY));
	HANDLE h = CreateFileW((d / L"twin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
			       FILE_ATTRIBUTE_NORMAL, nullptr);
	bool writable = h != INVALID_HANDLE_VALUE;
	if (writable)
		CloseHandle(h);
	uint64_t before = fileid(d / L"deriv_data");
	int errnum = 0;
	tablestatus st = save(d / L"deriv_data", errnum);
	EXPECT_EQ(fileid(d / L"deriv_data"), before);
	if (writable) {
		EXPECT_EQ(st, tablestatus::ok) << std::strerror(errnum);
		EXPECT_EQ(slurp(d / L"deriv_data"), four);
	} else {
		EXPECT_EQ(st, tablestatus::open);
		EXPECT_EQ(errnum, EACCES) << std::strerror(errnum);
		EXPECT_EQ(slurp(d / L"deriv_data"), old);
	}
	EXPECT_NE(GetFileAttributesW((d / L"deriv_data").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

// What cannot be opened is reported as such, and leaves nothing behind.
TEST(TableWindows, Failures)
{
	struct failcase {
		const char* what;
		void (*setup)(const folder& d);
		const wchar_t* name;
		int errnum;
	} cases[] = {
		{"folder", [](const folder& d) { fs::create_directory(d / L"deriv_data"); },
		 L"deriv_data", EISDIR},
		{"missing folder", [](const folder&) {}, L"nowhere\\deriv_data", ENOENT},
	};
	for (const failcase& c : cases) {
		folder d;
		c.setup(d);
		const std::vector<std::wstring> was = names(d.p);
		int errnum = 0;
		EXPECT_EQ(save(d / c.name, errnum), tablestatus::open) << c.what;
		EXPECT_EQ(errnum, c.errnum) << c.what << ": " << std::strerror(errnum);
		EXPECT_EQ(names(d.p), was) << c.what;
	}
}

}  // namespace
