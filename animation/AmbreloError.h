#pragma once
// The error convention of the library's classes: a failure that reaches the caller is thrown as an
// AmbreloError carrying the classic run-time error number. The library stands apart from the program
// and its failure::Result: a host learns a failed resource lookup this way, beside the yes/no result.
#include <stdexcept>
#include <string>

class AmbreloError : public std::runtime_error
{
public:
    enum Number { Overflow = 6, SubscriptOutOfRange = 9, ResourceNotFound = 326 };

    AmbreloError(int number, const std::string& message) : std::runtime_error(message), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};
