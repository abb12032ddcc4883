/*
 * Runs the shared job planning on the Host64 request layout.
 */
#include "host64/generation.h"
#include "hostsim/planned_jobs.h"

int PlannedJobs(const RequestBytes& request, int (&jobs)[kJobCount]) {
  return PlannedJobsOf<Host64>(request, jobs);
}
