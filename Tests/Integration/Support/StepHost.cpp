#include "Integration/Support/StepHost.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

pthread_key_t& StepKey()
{
    static pthread_key_t s_key = [] {
        pthread_key_t key;
        pthread_key_create(&key, nullptr);
        return key;
    }();
    return s_key;
}

} // namespace

// The export the driver looks for in the program at start-up.
extern "C" __attribute__((visibility("default"))) pthread_key_t* Orvik_GetStepKey()
{
    return &StepKey();
}

namespace Pelta {
namespace Test {

StepHost::StepHost()
{
    // Sequenced packets keep each report one message.
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) == 0)
    {
        m_channel.m_socket = sockets[0];
        m_host = sockets[1];
    }
}

StepHost::~StepHost()
{
    Close();
    // The driver closes its end itself when an exchange fails, and then marks it -1.
    if (m_channel.m_socket != -1)
    {
        close(m_channel.m_socket);
    }
}

void StepHost::Attach()
{
    pthread_setspecific(StepKey(), &m_channel);
}

void StepHost::Detach()
{
    pthread_setspecific(StepKey(), nullptr);
}

std::string StepHost::Next(std::chrono::milliseconds in_bound)
{
    pollfd readable{m_host, POLLIN, 0};
    if (m_host == -1 || poll(&readable, 1, static_cast<int>(in_bound.count())) != 1)
    {
        return std::string();
    }
    char message[2048];
    const ssize_t length = recv(m_host, message, sizeof message, 0);
    // The prefix is empty: the step's name and its terminator.
    return length > 1 ? std::string(message, static_cast<size_t>(length) - 1) : std::string();
}

void StepHost::Go()
{
    const char goOn = 0;
    send(m_host, &goOn, 1, MSG_NOSIGNAL);
}

void StepHost::Close()
{
    if (m_host != -1)
    {
        shutdown(m_host, SHUT_RDWR);
        close(m_host);
        m_host = -1;
    }
}

} // namespace Test
} // namespace Pelta
