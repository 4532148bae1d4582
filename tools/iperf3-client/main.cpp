// brisken-iperf3-client: runs one iperf3 client test and writes the library's JSON report to a
// file. Started by the program for every measurement (see IPerfClient); the exit status is 0 when
// the test ran, and on failure the library's error text goes to standard error.
//
//   brisken-iperf3-client --host H --port P --log FILE [--udp] [--reverse] [--duration S]
//                         [--rate BPS] [--buffer KIB] [--streams N]
#include <sys/socket.h>
#include <sys/types.h>
#include <cstdint>
#include <sys/select.h>

#include <iperf_api.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>

namespace {

[[noreturn]] void fail(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::exit(1);
}

bool unsignedValue(const char* text, unsigned long long max, unsigned long long* value)
{
    if (!text || !*text || *text == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed > max)
        return false;
    *value = parsed;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The program that started us may die: the test must not run on without it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);

    std::string host, log;
    unsigned long long port = 0, duration = 10, rate = 1048576, buffer = 0, streams = 0;
    bool udp = false, reverse = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (option == "--udp") {
            udp = true;
            continue;
        }
        if (option == "--reverse") {
            reverse = true;
            continue;
        }
        if (option == "--host" && value)
            host = value;
        else if (option == "--log" && value)
            log = value;
        else if (option == "--port")
            ok = unsignedValue(value, 65535, &port);
        else if (option == "--duration")
            ok = unsignedValue(value, 86400, &duration);
        else if (option == "--rate")
            ok = unsignedValue(value, ~0ULL, &rate);
        else if (option == "--buffer")
            ok = unsignedValue(value, 1024 * 1024, &buffer);
        else if (option == "--streams")
            ok = unsignedValue(value, 128, &streams);
        else
            ok = false;
        if (!ok)
            fail(("brisken-iperf3-client: bad option " + option).c_str());
        ++i;
    }
    if (host.empty() || log.empty() || port == 0)
        fail("brisken-iperf3-client: --host, --port and --log are required");

    iperf_test* test = iperf_new_test();
    if (!test)
        fail(iperf_strerror(i_errno));
    // A dropped connection or a stray interrupt must not end the run half-way.
    iperf_catch_sigend(SIG_IGN);
    iperf_defaults(test);
    iperf_set_test_logfile(test, log.c_str());
    iperf_set_test_role(test, 'c');
    iperf_set_test_server_hostname(test, host.c_str());
    iperf_set_test_server_port(test, int(port));
    set_protocol(test, udp ? Pudp : Ptcp);
    if (udp) {
        iperf_set_test_blksize(test, 1448);
        iperf_set_test_rate(test, rate);
    }
    if (streams > 0)
        iperf_set_test_num_streams(test, int(streams));
    if (buffer > 0)
        iperf_set_test_socket_bufsize(test, int(buffer * 1024));
    iperf_set_verbose(test, 1);
    iperf_set_test_json_output(test, 1);
    // Whole seconds of test, one report interval over the full length.
    iperf_set_test_duration(test, int(duration));
    iperf_set_test_reporter_interval(test, double(duration));
    if (reverse)
        iperf_set_test_reverse(test, 1);
    if (iperf_run_client(test) < 0)
        fail(iperf_strerror(i_errno));
    iperf_free_test(test);
    return 0;
}
