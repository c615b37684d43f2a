zt_bench(task_xml zt_scheduling)
