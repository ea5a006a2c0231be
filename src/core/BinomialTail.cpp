// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BinomialTail.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/policies/policy.hpp>

#include <cmath>

namespace {

// The arguments are checked before Boost sees them, so none of its errors
// can arise; should one all the same, a value comes back instead of an
// exception through code that expects none. Underflow gives 0, and values
// below the normal double range are kept as they are.
using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
    boost::math::policies::overflow_error<boost::math::policies::errno_on_error>,
    boost::math::policies::evaluation_error<boost::math::policies::errno_on_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>>;

} // namespace

std::optional<double> binomialUpperTail(qint64 trials, qint64 hits)
{
    if (trials < 0 || trials > maxTailTrials) {
        return std::nullopt;
    }
    if (hits <= 0) {
        return 1.0;
    }
    if (hits > trials) {
        return 0.0;
    }
    // Boost's complement, not 1 - cdf, so that a far tail keeps its relative
    // accuracy.
    const boost::math::binomial_distribution<double, Policy> distribution(
        static_cast<double>(trials), 0.5);
    return boost::math::cdf(boost::math::complement(distribution, static_cast<double>(hits - 1)));
}

double normalUpperTail(double z)
{
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}
