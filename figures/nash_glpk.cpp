#include <glpk.h>

#include "figures/nash_linear_program.h"

bool linearProgramBuilt()
{
    return true;
}

void releaseLinearProgram()
{
    glp_free_env();
}

// Maximise the sum of t_j subject to w >= 0, 0 <= t_j <= 1 and, for each
// column j, u_j = sum_i a(i, j) w_i >= 0 and w_j + u_j - t_j >= 0. The sum
// reaches its bound, the count, exactly at the w sought (scaled up as need be).
bool weightsWithSlacks(int strategies, const std::vector<double> &a, std::vector<double> *weights,
                       std::vector<double> *slacks)
{
    const int n = strategies;
    glp_term_out(GLP_OFF);
    glp_prob *program = glp_create_prob();
    glp_set_obj_dir(program, GLP_MAX);
    glp_add_rows(program, 2 * n);
    glp_add_cols(program, 2 * n);
    // GLPK counts rows, columns and entries from 1.
    std::vector<int> rows(1, 0), columns(1, 0);
    std::vector<double> values(1, 0.0);
    for (int j = 0; j < n; ++j) {
        glp_set_row_bnds(program, j + 1, GLP_LO, 0.0, 0.0);
        glp_set_row_bnds(program, n + j + 1, GLP_LO, 0.0, 0.0);
        glp_set_col_bnds(program, j + 1, GLP_LO, 0.0, 0.0);
        glp_set_col_bnds(program, n + j + 1, GLP_DB, 0.0, 1.0);
        glp_set_obj_coef(program, n + j + 1, 1.0);
        for (int i = 0; i < n; ++i) {
            const double entry = a[static_cast<size_t>(i * n + j)];
            if (i == j || entry == 0.0)
                continue;
            rows.push_back(j + 1), columns.push_back(i + 1), values.push_back(entry);
            rows.push_back(n + j + 1), columns.push_back(i + 1), values.push_back(entry);
        }
        rows.push_back(n + j + 1), columns.push_back(j + 1), values.push_back(1.0);
        rows.push_back(n + j + 1), columns.push_back(n + j + 1), values.push_back(-1.0);
    }
    glp_load_matrix(program, static_cast<int>(rows.size()) - 1, rows.data(), columns.data(), values.data());
    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    const bool solved = glp_simplex(program, &parameters) == 0 && glp_get_status(program) == GLP_OPT &&
                        glp_get_obj_val(program) > n - 1e-7 * n;
    weights->assign(static_cast<size_t>(n), 0.0);
    slacks->assign(static_cast<size_t>(n), 0.0);
    if (solved) {
        for (int j = 0; j < n; ++j) {
            (*weights)[static_cast<size_t>(j)] = glp_get_col_prim(program, j + 1);
            (*slacks)[static_cast<size_t>(j)] = glp_get_row_prim(program, j + 1);
        }
    }
    glp_delete_prob(program);
    return solved;
}
